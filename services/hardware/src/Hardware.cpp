// Hardware description model: systems, instances, property classes and the
// helpers the parsers use.
#include <KestHardware/Hardware.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

namespace KestHardware {

namespace {

bool IsKind(int kind)
{
    return kind >= NodeKinds::NODE_IPNAME && kind <= NodeKinds::NODE_INSTANCE;
}

// Entry names are only ever set from C strings, so they hold no NUL: equal
// lengths, kept in the strings, and then equal characters say the same as
// strcmp, without reaching the characters of most entries that differ.
bool SameName(const NameValue& entry, const char* name, std::size_t length)
{
    const StringBase& held = entry.NameRef();
    return held.GetLength() == length && std::memcmp(held.GetString(), name, length) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Property classes

Param::Param(const char* name) : Property(name, "") {}

int Param::CreateAddPsfCompSetValue(StringBase name, StringBase value, bool overwrite)
{
    if (name.IsEmpty()) {
        return 1;
    }
    if (GetPsfCompByName(name) != nullptr) {
        return overwrite && SetSubValue(name, value) ? 0 : 1;
    }
    return Property::CreateAddPsfCompSetValue(name, value);
}

HwPort::HwPort(const char* name, const char* value) : Property(name, value) {}

BusIf::BusIf(const char* name, const char* value) : Property(name, value) {}

IoIf::IoIf(const char* name, const char* value) : Property(name, value) {}

// ---------------------------------------------------------------------------
// MhsInst

MhsInst::MhsInst() : m_instance_param(nullptr), m_owner(nullptr) {}

MhsInst::~MhsInst()
{
    for (std::vector<Property*>& entries : m_props) {
        for (Property* prop : entries) {
            delete prop;
        }
    }
}

void MhsInst::SetValue(const char* ipname)
{
    NameValue::SetValue(ipname);
    Property* entry = GetPropertyByName(NODE_IPNAME, "IPNAME");
    if (entry != nullptr) {
        entry->SetValue(ipname);
        return;
    }
    std::unique_ptr<Property> made(new Property("IPNAME", ipname));
    m_props[NODE_IPNAME].push_back(made.get());
    made.release();
}

StringBase MhsInst::GetName() const
{
    return m_instance_param != nullptr ? m_instance_param->GetValueStr() : StringBase();
}

void MhsInst::SetName(const char* name)
{
    // An indexed instance may be about to take up an INSTANCE entry that no
    // index watches yet.
    NoteChangeIfWatched();
    // The plain name is kept in step too, for readers of NameRef().
    NameValue::SetName(name);
    if (m_instance_param == nullptr) {
        // An INSTANCE entry added earlier by hand becomes the one we keep, so
        // the kind never holds two entries of that name.
        m_instance_param = GetPropertyByName(NODE_PARAMETER, "INSTANCE");
    }
    if (m_instance_param == nullptr) {
        std::unique_ptr<Param> made(new Param("INSTANCE"));
        m_props[NODE_PARAMETER].push_back(made.get());
        m_instance_param = made.release();
    }
    m_instance_param->SetValue(name);
}

int MhsInst::AddProperty(NodeType kind, Property* prop)
{
    if (!IsKind(kind) || prop == nullptr) {
        return -1;
    }
    if (GetPropertyByName(kind, prop->NameRef().GetString()) != nullptr) {
        return -1;
    }
    if (m_props[kind].empty()) {
        // Room for three costs the allocator's smallest block, as one does.
        m_props[kind].reserve(3);
    }
    m_props[kind].push_back(prop);
    if (kind == NODE_PARAMETER && m_instance_param == nullptr && SameName(*prop, "INSTANCE", 8)) {
        // Added by hand, it names the instance as SetName does: GetName then
        // answers its value, now and after every later SetValue on it. An
        // indexed instance is about to answer to a name that no index holds.
        NoteChangeIfWatched();
        NameValue::SetName(prop->ValueRef());
        m_instance_param = prop;
    }
    return 0;
}

Property* MhsInst::GetPropertyByName(NodeType kind, const char* name) const
{
    if (!IsKind(kind) || name == nullptr) {
        return nullptr;
    }
    const std::size_t length = std::strlen(name);
    for (Property* prop : m_props[kind]) {
        if (SameName(*prop, name, length)) {
            return prop;
        }
    }
    return nullptr;
}

const std::vector<Property*>& MhsInst::GetPropSeqRef(NodeType kind) const
{
    static const std::vector<Property*> none;
    return IsKind(kind) ? m_props[kind] : none;
}

// ---------------------------------------------------------------------------
// Mhs

// Instance names by the first instance, in list order, that bears each.
// The keys view the INSTANCE values themselves: those change only through
// the setters, which are watched, so a key is never read after its text
// changed without the index being rebuilt first.
struct Mhs::InstanceIndex {
    std::unordered_map<std::string_view, MhsInst*> first_by_name;
    std::size_t covered = 0;          // list entries indexed so far
    unsigned long change_count = 0;   // PsfComp::WatchedChangeCount() when built
    bool plain_instances_only = true; // otherwise names are read by the scan
};

Mhs::Mhs() = default;

Mhs::~Mhs()
{
    for (std::vector<PsfComp*>& entries : m_comps) {
        for (PsfComp* comp : entries) {
            delete comp;
        }
    }
}

int Mhs::AddPsfComp(NodeType kind, PsfComp* comp)
{
    if (!IsKind(kind) || comp == nullptr) {
        return -1;
    }
    m_comps[kind].push_back(comp);
    if (kind == NODE_INSTANCE && typeid(*comp) == typeid(MhsInst)) {
        static_cast<MhsInst*>(comp)->m_owner = this;
    }
    return 0;
}

MhsInst* Mhs::FindInstance(const char* name) const
{
    const std::vector<PsfComp*>& instances = m_comps[NODE_INSTANCE];
    const std::lock_guard<std::mutex> hold(m_index_lock);
    if (!m_instance_index) {
        m_instance_index.reset(new InstanceIndex());
    }
    InstanceIndex& index = *m_instance_index;
    if (index.change_count != PsfComp::WatchedChangeCount()) {
        index.first_by_name.clear();
        index.covered = 0;
        index.change_count = PsfComp::WatchedChangeCount();
        index.plain_instances_only = true;
    }
    // Instances are only ever appended, so the index catches up from where
    // it stopped; emplace keeps the first instance of each name.
    while (index.plain_instances_only && index.covered < instances.size()) {
        PsfComp* comp = instances[index.covered];
        // A class derived from MhsInst may name itself its own way.
        if (typeid(*comp) != typeid(MhsInst)) {
            index.plain_instances_only = false;
            break;
        }
        MhsInst* inst = static_cast<MhsInst*>(comp);
        inst->Watch();
        const char* inst_name = "";
        if (inst->m_instance_param != nullptr) {
            inst->m_instance_param->Watch();
            inst_name = inst->m_instance_param->ValueRef().GetString();
        }
        index.first_by_name.emplace(std::string_view(inst_name), inst);
        ++index.covered;
    }
    if (!index.plain_instances_only) {
        return MhsInstUtil::ScanForMhsInst(instances, name);
    }
    const auto found = index.first_by_name.find(std::string_view(name));
    return found != index.first_by_name.end() ? found->second : nullptr;
}

const std::vector<PsfComp*>& Mhs::GetPsfCompSeqRef(NodeType kind) const
{
    static const std::vector<PsfComp*> none;
    return IsKind(kind) ? m_comps[kind] : none;
}

// ---------------------------------------------------------------------------
// Utilities

int HwPortUtil::CheckSubPropertyValue(const NameValue* sub, StringBase& message)
{
    if (sub == nullptr || sub->NameRef().Compare("DIR", 1) != 0) {
        return 0;
    }
    const StringBase& value = sub->ValueRef();
    if (value.Compare("I", 1) == 0 || value.Compare("O", 1) == 0 || value.Compare("IO", 1) == 0) {
        return 0;
    }
    message = StringBase::doFormat("Invalid DIR value '%s': use I, O or IO", value.GetString());
    return 1;
}

int HwPortUtil::AssignDirectionDefaults(HwPort* port)
{
    if (port == nullptr) {
        return 0;
    }
    const NameValue* dir = port->GetPsfCompByName("DIR");
    if (dir == nullptr) {
        for (const NameValue* sub : port->GetPsfCompSeqRef()) {
            if (sub->NameRef().Compare("DIR", 1) == 0) {
                dir = sub;
                break;
            }
        }
    }
    if (dir != nullptr) {
        port->SetDirection(dir->ValueRef());
    }
    return 0;
}

namespace {

// Atomic: scans read no shared state otherwise, and may run side by side.
std::atomic<unsigned long> s_scanned_names(0);

} // namespace

MhsInst* MhsInstUtil::GetMhsInstByName(const std::vector<PsfComp*>& instances, const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    // The list is a description's own when its first instance says so.
    const PsfComp* first = instances.empty() ? nullptr : instances.front();
    if (first != nullptr && typeid(*first) == typeid(MhsInst)) {
        const Mhs* owner = static_cast<const MhsInst*>(first)->m_owner;
        if (owner != nullptr && &owner->m_comps[Mhs::NODE_INSTANCE] == &instances) {
            return owner->FindInstance(name);
        }
    }
    return ScanForMhsInst(instances, name);
}

unsigned long MhsInstUtil::ScanCount()
{
    return s_scanned_names.load(std::memory_order_relaxed);
}

MhsInst* MhsInstUtil::ScanForMhsInst(const std::vector<PsfComp*>& instances, const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (PsfComp* comp : instances) {
        if (comp == nullptr) {
            continue;
        }
        // GetName is virtual from PsfComp on, so only a match is cast.
        s_scanned_names.fetch_add(1, std::memory_order_relaxed);
        const StringBase inst_name = comp->GetName();
        if (std::strcmp(inst_name.GetString(), name) == 0) {
            return static_cast<MhsInst*>(comp);
        }
    }
    return nullptr;
}

} // namespace KestHardware
