// Hardware description model: one system (Mhs), its instances (MhsInst) and
// the property classes, with the helpers the parsers use.
#ifndef KESTHARDWARE_HARDWARE_H
#define KESTHARDWARE_HARDWARE_H

#include <KestBase/Base.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#if defined(_WIN32)
#if defined(KEST_HARDWARE_BUILDING)
#define KEST_HARDWARE_API __declspec(dllexport)
#else
#define KEST_HARDWARE_API __declspec(dllimport)
#endif
#else
#define KEST_HARDWARE_API __attribute__((visibility("default")))
#endif

namespace KestHardware {

typedef Port::StringBase<char> StringBase;
using KestBase::NameValue;
using KestBase::Property;
using KestBase::PsfComp;
using KestBase::PsfFile;

// One numbering for the kinds of entries of a system and of an instance.
struct KEST_HARDWARE_API NodeKinds {
    enum NodeType {
        NODE_IPNAME = 1,
        NODE_PARAMETER = 2,
        NODE_PORT = 3,
        NODE_BUS_INTERFACE = 4,
        NODE_IO_INTERFACE = 5,
        NODE_INSTANCE = 8
    };
    static const int NODE_KIND_LIMIT = 9; // kinds are below this

protected:
    // A mix-in of names only, never deleted through: protected, so that the
    // polymorphic classes built on it need no virtual destructor here, and
    // still trivial, so that nothing of the layout changes.
    ~NodeKinds() = default;
};

class KEST_HARDWARE_API Param : public Property {
public:
    explicit Param(const char* name);
    using Property::CreateAddPsfCompSetValue;
    // With `overwrite` true, a sub-name already held takes the new value and
    // the call returns 0.
    int CreateAddPsfCompSetValue(StringBase name, StringBase value, bool overwrite);
};

class KEST_HARDWARE_API HwPort : public Property {
public:
    HwPort(const char* name, const char* value);
    // Set by HwPortUtil::AssignDirectionDefaults from the DIR sub-property;
    // empty until then.
    const StringBase& GetDirection() const { return m_direction; }
    void SetDirection(const char* direction) { m_direction = direction; }

private:
    StringBase m_direction;
};

class KEST_HARDWARE_API BusIf : public Property {
public:
    BusIf(const char* name, const char* value);
};

class KEST_HARDWARE_API IoIf : public Property {
public:
    IoIf(const char* name, const char* value);
};

class Mhs;

// A component instance. Its value is its IP name, its name is its instance
// name (the value of its INSTANCE parameter).
class KEST_HARDWARE_API MhsInst : public NameValue, public NodeKinds {
public:
    MhsInst();
    ~MhsInst() override;

    // The IP name; kept as the entry "IPNAME" of kind NODE_IPNAME too.
    void SetValue(const char* ipname) override;
    // The value of its INSTANCE parameter; empty while it has none.
    StringBase GetName() const override;
    // Keeps the name as the Param "INSTANCE" of kind NODE_PARAMETER, made on
    // the first call and updated on later ones.
    void SetName(const char* name) override;

    // Takes ownership and returns 0; -1 when an entry of that name and kind
    // is already held, the entry then staying the caller's. A parameter named
    // "INSTANCE", exactly, becomes the instance's INSTANCE parameter, as
    // SetName would make it.
    int AddProperty(NodeType kind, Property* prop);
    Property* GetPropertyByName(NodeType kind, const char* name) const;
    // The entries of that kind in the order added.
    const std::vector<Property*>& GetPropSeqRef(NodeType kind) const;

private:
    friend class Mhs;
    friend class MhsInstUtil;

    std::vector<Property*> m_props[NODE_KIND_LIMIT];
    Property* m_instance_param; // owned through m_props
    const Mhs* m_owner;         // the description whose instance list holds it, if any
};

// One embedded system.
class KEST_HARDWARE_API Mhs : public PsfFile, public NodeKinds {
public:
    Mhs();
    ~Mhs() override;

    // Appends and takes ownership, with no duplicate test; -1 for a kind
    // outside the numbering, the component then staying the caller's.
    int AddPsfComp(NodeType kind, PsfComp* comp);
    // The entries of that kind in the order added. NODE_INSTANCE entries are
    // MhsInst objects; NODE_PARAMETER, NODE_PORT and NODE_IO_INTERFACE
    // entries are Property objects.
    const std::vector<PsfComp*>& GetPsfCompSeqRef(NodeType kind) const;

private:
    friend class MhsInstUtil;
    struct InstanceIndex;

    // What MhsInstUtil::GetMhsInstByName answers for this description's own
    // instance list, through an index of instance names that is brought up
    // to date first. Readers on several threads may look up at once: the
    // index is made and brought up to date under a lock of the description.
    MhsInst* FindInstance(const char* name) const;

    std::vector<PsfComp*> m_comps[NODE_KIND_LIMIT];
    mutable std::mutex m_index_lock;
    mutable std::unique_ptr<InstanceIndex> m_instance_index; // made on the first look-up
};

// The copy assignments of the two utility classes below belong to the test
// utilities library, which defines and exports them; so these classes carry
// the export mark on their other members only.
class HwPortUtil {
public:
    // Non-zero when the sub-property's value is invalid: a DIR other than I,
    // O or IO, letter case ignored. The complaint then replaces `message`.
    KEST_HARDWARE_API static int CheckSubPropertyValue(const NameValue* sub, StringBase& message);
    // Records the port's DIR sub-property as its direction; 0.
    KEST_HARDWARE_API static int AssignDirectionDefaults(HwPort* port);

    HwPortUtil& operator=(const HwPortUtil& other);
};

class ParseMhs {
public:
    ParseMhs& operator=(const ParseMhs& other);
};

class KEST_HARDWARE_API MhsInstUtil {
public:
    // The first instance of the list, in list order, whose instance name
    // equals `name` byte for byte; null when none does. A description's own
    // instance list is looked up through its index, any other list scanned.
    static MhsInst* GetMhsInstByName(const std::vector<PsfComp*>& instances, const char* name);
    // The scan alone; counts each instance name it compares (ScanCount).
    static MhsInst* ScanForMhsInst(const std::vector<PsfComp*>& instances, const char* name);
    // Instance names compared by scans since the process started: a test
    // reads it to see that look-ups do not walk the list.
    static unsigned long ScanCount();
};

} // namespace KestHardware

#endif // KESTHARDWARE_HARDWARE_H
