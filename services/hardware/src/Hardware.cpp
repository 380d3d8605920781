// Hardware description model: systems, instances, property classes and the
// helpers the parsers use.
#include <KestHardware/Hardware.h>

#include <cstring>
#include <memory>

namespace KestHardware {

namespace {

bool IsKind(int kind)
{
    return kind >= NodeKinds::NODE_IPNAME && kind <= NodeKinds::NODE_INSTANCE;
}

bool SameName(const NameValue& entry, const char* name)
{
    return std::strcmp(entry.NameRef().GetString(), name) == 0;
}

}  // namespace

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

MhsInst::MhsInst() : m_instance_param(nullptr) {}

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
    m_props[kind].push_back(prop);
    return 0;
}

Property* MhsInst::GetPropertyByName(NodeType kind, const char* name) const
{
    if (!IsKind(kind) || name == nullptr) {
        return nullptr;
    }
    for (Property* prop : m_props[kind]) {
        if (SameName(*prop, name)) {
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
    return 0;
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

MhsInst* MhsInstUtil::GetMhsInstByName(const std::vector<PsfComp*>& instances, const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (PsfComp* comp : instances) {
        if (comp == nullptr) {
            continue;
        }
        // GetName is virtual from PsfComp on, so only a match is cast.
        const StringBase inst_name = comp->GetName();
        if (std::strcmp(inst_name.GetString(), name) == 0) {
            return static_cast<MhsInst*>(comp);
        }
    }
    return nullptr;
}

}  // namespace KestHardware
