// GoogleMock matchers that compose over the structure of a description:
//
//   EXPECT_THAT(dut, HasInstance("cpu_0", IsInstanceOf("kest_cpu"),
//                                HasParameter("C_DATA_WIDTH", AnyOf("32", "0x20"))));
//   EXPECT_THAT(dut, HasPort("sys_clk", _, HasSub("DIR", "I")));
//   EXPECT_THAT(dut, Instances(Contains(IsInstanceOf("kest_timer")).Times(2)));
//
// Each name, value and IP name is a string (compared byte for byte) or any
// Matcher<std::string>. The matchers take no options and apply no lax rule:
// an entry without sub-properties has none of the HasSub asked for. A
// failure says what the description has instead, in the words of the
// inclusion explanations: the entries of that name and what keeps each from
// matching, or the names there are and the closest of them to a name given
// as a string ("did you mean").
//
// HasParameter, HasPort and HasIoInterface match a description (its system
// level) or an instance; HasBusInterface an instance only, as a description
// has no system-level bus interface. Each matches a `const T&` or a
// `const T*`. Included by MhsGTest.h.
#ifndef KESTHARDWARETESTUTILS_MHSGTESTSTRUCTURE_H
#define KESTHARDWARETESTUTILS_MHSGTESTSTRUCTURE_H

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace KestHardwareTestUtils {
namespace mhs_structure_detail {

inline std::string Std(const StringBase& s)
{
    return std::string(s.GetString(), s.GetLength());
}

// A name, value or IP name to match: a string, kept to be shown as written
// and weighed against the names there are, or a matcher of strings.
struct TextMatch {
    ::testing::Matcher<const std::string&> matcher;
    bool plain = false;
    std::string text; // when plain

    bool Matches(const StringBase& s) const { return matcher.Matches(Std(s)); }
    // As a statement shows it: the string itself, or what the matcher
    // asks for in parentheses.
    std::string Shown() const
    {
        if (plain) return text;
        std::ostringstream os;
        matcher.DescribeTo(&os);
        return "(" + os.str() + ")";
    }
};

inline TextMatch ToTextMatch(const std::string& s)
{
    return TextMatch{::testing::Matcher<const std::string&>(s), true, s};
}
inline TextMatch ToTextMatch(const char* s)
{
    return ToTextMatch(std::string(s != nullptr ? s : ""));
}
inline TextMatch ToTextMatch(const StringBase& s)
{
    return ToTextMatch(Std(s));
}
template <class M> TextMatch ToTextMatch(const M& m)
{
    return TextMatch{::testing::SafeMatcherCast<const std::string&>(m), false, std::string()};
}

// "named cpu_0", or "whose name starts with "cpu"".
inline std::string NamedPhrase(const TextMatch& name)
{
    if (name.plain) return "named " + name.text;
    std::ostringstream os;
    name.matcher.DescribeTo(&os);
    return "whose name " + os.str();
}

// The names of one kind that a description has, each once, the first few of
// them, and the closest to the name wanted: the library's own rule, asked of
// it through a check of a name against a description that holds those names.
struct NamesThere {
    std::vector<std::string> shown;
    std::size_t total = 0;
    std::string nearest;
};

inline NamesThere WeighNames(const TextMatch& wanted, const std::vector<StringBase>& names)
{
    Mhs there;
    for (const StringBase& name : names)
        if (!name.IsEmpty()) there.AddPsfComp(Mhs::NODE_PARAMETER, new Property(name.GetString(), ""));
    Mhs looked_for;
    looked_for.AddPsfComp(Mhs::NODE_PARAMETER, new Property(wanted.plain ? wanted.text.c_str() : "", ""));
    MhsCheckOptions options;
    options.max_shortfalls = 1;
    const MhsShortfallList list = MhsInclusion::Shortfalls(&there, &looked_for, options);
    NamesThere out;
    if (list.shortfalls.empty()) return out;
    const MhsShortfall& s = list.shortfalls.front();
    for (const StringBase& name : s.names) out.shown.push_back(Std(name));
    out.total = s.names_total;
    if (wanted.plain) out.nearest = Std(s.nearest);
    return out;
}

// ", only a, b and 3 more; did you mean b?"
inline std::string OnlyThese(const NamesThere& names)
{
    std::string out;
    if (names.total == 0) return out;
    out += ", only ";
    for (std::size_t i = 0; i < names.shown.size(); ++i) out += (i == 0 ? "" : ", ") + names.shown[i];
    if (names.total > names.shown.size())
        out += " and " + std::to_string(names.total - names.shown.size()) + " more";
    if (!names.nearest.empty()) out += "; did you mean " + names.nearest + "?";
    return out;
}

// Who holds an entry, as an explanation names it.
inline std::string Holder(const Mhs&)
{
    return "the description";
}
inline std::string Holder(const MhsInst& inst)
{
    const std::string name = Std(inst.GetName());
    return name.empty() ? "an unnamed instance of " + Std(inst.GetValueStr()) : name;
}

// An instance as a failure prints it.
inline std::string Shown(const MhsInst& inst)
{
    const std::string name = Std(inst.GetName());
    return (name.empty() ? std::string("an unnamed instance") : name) + " (BEGIN " + Std(inst.GetValueStr()) +
           ")";
}

// The kinds of entries, as data: their keyword, their number and whether a
// description holds them at system level.
struct ParameterKind {
    static constexpr const char* kKeyword = "PARAMETER";
    static constexpr Mhs::NodeType kType = Mhs::NODE_PARAMETER;
    static constexpr bool kSystemLevel = true;
};
struct PortKind {
    static constexpr const char* kKeyword = "PORT";
    static constexpr Mhs::NodeType kType = Mhs::NODE_PORT;
    static constexpr bool kSystemLevel = true;
};
struct IoInterfaceKind {
    static constexpr const char* kKeyword = "IO_INTERFACE";
    static constexpr Mhs::NodeType kType = Mhs::NODE_IO_INTERFACE;
    static constexpr bool kSystemLevel = true;
};
struct BusInterfaceKind {
    static constexpr const char* kKeyword = "BUS_INTERFACE";
    static constexpr Mhs::NodeType kType = Mhs::NODE_BUS_INTERFACE;
    static constexpr bool kSystemLevel = false;
};

inline std::vector<const Property*> EntriesOf(const Mhs& mhs, Mhs::NodeType kind)
{
    std::vector<const Property*> out;
    for (const KestBase::PsfComp* comp : mhs.GetPsfCompSeqRef(kind))
        out.push_back(static_cast<const Property*>(comp));
    return out;
}
inline std::vector<const Property*> EntriesOf(const MhsInst& inst, Mhs::NodeType kind)
{
    const std::vector<Property*>& props = inst.GetPropSeqRef(kind);
    return std::vector<const Property*>(props.begin(), props.end());
}

// A typed matcher from one of the implementations below, for each argument
// type that the implementation has a MatchAndExplain for and no other: so a
// matcher of instances does not convert to a matcher of descriptions, and a
// use on the wrong type does not compile.
template <class Impl, class T> class Typed : public ::testing::MatcherInterface<T> {
public:
    explicit Typed(const Impl& impl) : m_impl(impl) {}
    bool MatchAndExplain(T x, ::testing::MatchResultListener* listener) const override
    {
        return m_impl.MatchAndExplain(x, listener);
    }
    void DescribeTo(std::ostream* os) const override { m_impl.DescribeTo(os); }
    void DescribeNegationTo(std::ostream* os) const override { m_impl.DescribeNegationTo(os); }

private:
    Impl m_impl;
};

template <class Impl> class StructureMatcher {
public:
    explicit StructureMatcher(Impl impl) : m_impl(std::move(impl)) {}

    template <class T, class = decltype(std::declval<const Impl&>().MatchAndExplain(
                           std::declval<T>(), static_cast<::testing::MatchResultListener*>(nullptr)))>
    operator ::testing::Matcher<T>() const // NOLINT: converting on purpose, as GoogleMock's own do
    {
        return ::testing::MakeMatcher(new Typed<Impl, T>(m_impl));
    }

private:
    Impl m_impl;
};

// A sub-property asked for: HasSub(name, value).
struct SubExpectation {
    TextMatch name;
    TextMatch value;
};

// An entry of one kind with a name, a value and sub-properties.
template <class Kind> class EntryMatcher {
public:
    EntryMatcher(TextMatch name, TextMatch value, std::vector<SubExpectation> subs)
        : m_name(std::move(name)), m_value(std::move(value)), m_subs(std::move(subs))
    {
    }

    template <class K = Kind, typename std::enable_if<K::kSystemLevel, int>::type = 0>
    bool MatchAndExplain(const Mhs& mhs, ::testing::MatchResultListener* listener) const
    {
        return Explain(mhs, listener);
    }
    template <class K = Kind, typename std::enable_if<K::kSystemLevel, int>::type = 0>
    bool MatchAndExplain(const Mhs* mhs, ::testing::MatchResultListener* listener) const
    {
        if (mhs == nullptr) return Null(listener, "the description is null");
        return Explain(*mhs, listener);
    }
    bool MatchAndExplain(const MhsInst& inst, ::testing::MatchResultListener* listener) const
    {
        return Explain(inst, listener);
    }
    bool MatchAndExplain(const MhsInst* inst, ::testing::MatchResultListener* listener) const
    {
        if (inst == nullptr) return Null(listener, "the instance is null");
        return Explain(*inst, listener);
    }

    void DescribeTo(std::ostream* os) const { *os << "has " << Statement(); }
    void DescribeNegationTo(std::ostream* os) const { *os << "has no " << Statement(); }

private:
    static bool Null(::testing::MatchResultListener* listener, const char* which)
    {
        *listener << which;
        return false;
    }

    std::string Statement() const
    {
        std::string out = std::string(Kind::kKeyword) + " " + m_name.Shown() + " = " + m_value.Shown();
        for (const SubExpectation& sub : m_subs) out += ", " + sub.name.Shown() + " = " + sub.value.Shown();
        return out;
    }

    // The first sub-property asked for that the entry lacks; null when it
    // has them all.
    const SubExpectation* Lacked(const Property& entry) const
    {
        for (const SubExpectation& sub : m_subs) {
            bool found = false;
            for (const KestBase::NameValue* held : entry.GetPsfCompSeqRef())
                found =
                    found || (sub.name.Matches(held->GetName()) && sub.value.Matches(held->GetValueStr()));
            if (!found) return &sub;
        }
        return nullptr;
    }

    // "  (value differs)" or "  (lacks DIR = I; did you mean DIRS?)"; empty
    // when the entry matches.
    std::string WhyNot(const Property& entry) const
    {
        if (!m_value.Matches(entry.GetValueStr())) return "  (value differs)";
        const SubExpectation* lacked = Lacked(entry);
        if (lacked == nullptr) return std::string();
        std::string out = "  (lacks " + lacked->name.Shown() + " = " + lacked->value.Shown();
        std::vector<StringBase> names;
        bool held = false;
        for (const KestBase::NameValue* sub : entry.GetPsfCompSeqRef()) {
            names.push_back(sub->GetName());
            held = held || lacked->name.Matches(names.back());
        }
        if (!held && lacked->name.plain) {
            const std::string nearest = WeighNames(lacked->name, names).nearest;
            if (!nearest.empty()) out += "; did you mean " + nearest + "?";
        }
        return out + ")";
    }

    template <class Holding>
    bool Explain(const Holding& holding, ::testing::MatchResultListener* listener) const
    {
        const std::vector<const Property*> entries = EntriesOf(holding, Kind::kType);
        const std::string holder = Holder(holding) + " has ";
        std::string why;
        for (const Property* entry : entries) {
            if (!m_name.Matches(entry->GetName())) continue;
            const std::string reason = WhyNot(*entry);
            const std::string printed = Std(MhsInclusion::PrintEntry(Kind::kKeyword, entry));
            if (reason.empty()) {
                *listener << holder << printed;
                return true;
            }
            why += (why.empty() ? "" : "\n") + holder + printed + reason;
        }
        if (!why.empty()) {
            *listener << why;
            return false;
        }
        if (entries.empty()) {
            *listener << holder << "no " << Kind::kKeyword << " at all";
            return false;
        }
        std::vector<StringBase> names;
        for (const Property* entry : entries) names.push_back(entry->GetName());
        *listener << holder << "no " << Kind::kKeyword << " " << NamedPhrase(m_name)
                  << OnlyThese(WeighNames(m_name, names));
        return false;
    }

    TextMatch m_name;
    TextMatch m_value;
    std::vector<SubExpectation> m_subs;
};

// An instance of an IP.
class InstanceOfMatcher {
public:
    explicit InstanceOfMatcher(TextMatch ipname) : m_ipname(std::move(ipname)) {}

    bool MatchAndExplain(const MhsInst& inst, ::testing::MatchResultListener* listener) const
    {
        *listener << Holder(inst) << " is a " << Std(inst.GetValueStr());
        return m_ipname.Matches(inst.GetValueStr());
    }
    bool MatchAndExplain(const MhsInst* inst, ::testing::MatchResultListener* listener) const
    {
        if (inst != nullptr) return MatchAndExplain(*inst, listener);
        *listener << "the instance is null";
        return false;
    }

    void DescribeTo(std::ostream* os) const { *os << "is an instance of " << m_ipname.Shown(); }
    void DescribeNegationTo(std::ostream* os) const { *os << "is not an instance of " << m_ipname.Shown(); }

private:
    TextMatch m_ipname;
};

inline const MhsInst& AsInstance(const KestBase::PsfComp* comp)
{
    return *static_cast<const MhsInst*>(comp);
}

// Some instance of a name that every matcher given matches.
class HasInstanceMatcher {
public:
    HasInstanceMatcher(TextMatch name, std::vector<::testing::Matcher<const MhsInst&>> inner)
        : m_name(std::move(name)), m_inner(std::move(inner))
    {
    }

    bool MatchAndExplain(const Mhs* mhs, ::testing::MatchResultListener* listener) const
    {
        if (mhs != nullptr) return MatchAndExplain(*mhs, listener);
        *listener << "the description is null";
        return false;
    }
    bool MatchAndExplain(const Mhs& mhs, ::testing::MatchResultListener* listener) const
    {
        std::size_t candidates = 0;
        std::string why;
        for (const KestBase::PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
            const MhsInst& inst = AsInstance(comp);
            if (!m_name.Matches(inst.GetName())) continue;
            ++candidates;
            const std::string fails = Failures(inst);
            if (fails.empty()) {
                *listener << "the description has " << Shown(inst);
                return true;
            }
            why += fails;
        }
        if (candidates != 0) {
            *listener << "the description has " << candidates
                      << (candidates == 1 ? " instance " : " instances ") << NamedPhrase(m_name)
                      << (candidates == 1 ? ", which does not match:" : ", and none matches:") << why;
            return false;
        }
        *listener << NoneNamed(mhs);
        return false;
    }

    void DescribeTo(std::ostream* os) const { *os << "has an instance " << What(); }
    void DescribeNegationTo(std::ostream* os) const { *os << "has no instance " << What(); }

private:
    std::string What() const
    {
        std::string out = NamedPhrase(m_name);
        for (std::size_t i = 0; i < m_inner.size(); ++i) {
            std::ostringstream os;
            m_inner[i].DescribeTo(&os);
            out += (i == 0 ? " that " : " and ") + os.str();
        }
        return out;
    }

    // Each matcher that fails `inst`, on a line of its own: its explanation,
    // or, without one, what it asks for.
    std::string Failures(const MhsInst& inst) const
    {
        std::string out;
        for (const ::testing::Matcher<const MhsInst&>& m : m_inner) {
            ::testing::StringMatchResultListener inner;
            if (m.MatchAndExplain(inst, &inner)) continue;
            std::string line = inner.str();
            if (line.empty()) {
                std::ostringstream os;
                m.DescribeTo(&os);
                line = Shown(inst) + " does not match: " + os.str();
            }
            out += "\n  ";
            for (char c : line) out += c == '\n' ? std::string("\n    ") : std::string(1, c);
        }
        return out;
    }

    std::string NoneNamed(const Mhs& mhs) const
    {
        const std::vector<KestBase::PsfComp*>& instances = mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
        if (instances.empty()) return "the description has no instance at all";
        std::vector<StringBase> names;
        for (const KestBase::PsfComp* comp : instances) names.push_back(AsInstance(comp).GetName());
        const NamesThere there = WeighNames(m_name, names);
        if (there.total == 0)
            return "the description has no instance " + NamedPhrase(m_name) + ", and no named instance";
        return "the description has no instance " + NamedPhrase(m_name) + OnlyThese(there);
    }

    TextMatch m_name;
    std::vector<::testing::Matcher<const MhsInst&>> m_inner;
};

// A description's instances as a container of `const MhsInst&`, for
// GoogleMock's container matchers. A view: it lives no longer than the
// description.
class InstanceView {
public:
    using value_type = MhsInst;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const MhsInst&;
    using const_reference = const MhsInst&;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MhsInst;
        using difference_type = std::ptrdiff_t;
        using pointer = const MhsInst*;
        using reference = const MhsInst&;

        const_iterator() = default;
        explicit const_iterator(std::vector<KestBase::PsfComp*>::const_iterator at) : m_at(at) {}
        reference operator*() const { return AsInstance(*m_at); }
        pointer operator->() const { return &AsInstance(*m_at); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        std::vector<KestBase::PsfComp*>::const_iterator m_at;
    };
    using iterator = const_iterator;

    explicit InstanceView(const Mhs& mhs) : m_instances(&mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {}
    const_iterator begin() const { return const_iterator(m_instances->begin()); }
    const_iterator end() const { return const_iterator(m_instances->end()); }
    size_type size() const { return m_instances->size(); }
    bool empty() const { return m_instances->empty(); }

private:
    const std::vector<KestBase::PsfComp*>* m_instances;
};

// A container matcher applied to a description's instances.
class InstancesMatcher {
public:
    explicit InstancesMatcher(::testing::Matcher<const InstanceView&> inner) : m_inner(std::move(inner)) {}

    bool MatchAndExplain(const Mhs& mhs, ::testing::MatchResultListener* listener) const
    {
        return m_inner.MatchAndExplain(InstanceView(mhs), listener);
    }
    bool MatchAndExplain(const Mhs* mhs, ::testing::MatchResultListener* listener) const
    {
        if (mhs != nullptr) return MatchAndExplain(*mhs, listener);
        *listener << "the description is null";
        return false;
    }

    void DescribeTo(std::ostream* os) const
    {
        *os << "has instances that ";
        m_inner.DescribeTo(os);
    }
    void DescribeNegationTo(std::ostream* os) const
    {
        *os << "has instances that ";
        m_inner.DescribeNegationTo(os);
    }

private:
    ::testing::Matcher<const InstanceView&> m_inner;
};

template <class Kind, class Name, class Value, class... Subs>
StructureMatcher<EntryMatcher<Kind>> Entry(const Name& name, const Value& value, const Subs&... subs)
{
    return StructureMatcher<EntryMatcher<Kind>>(
        EntryMatcher<Kind>(ToTextMatch(name), ToTextMatch(value), std::vector<SubExpectation>{subs...}));
}

} // namespace mhs_structure_detail

// A sub-property of the entry: HasParameter("C_X", "1", HasSub("TYPE", "int")).
template <class Name, class Value>
mhs_structure_detail::SubExpectation HasSub(const Name& name, const Value& value)
{
    return mhs_structure_detail::SubExpectation{mhs_structure_detail::ToTextMatch(name),
                                                mhs_structure_detail::ToTextMatch(value)};
}

// A description (its system level) or an instance with a PARAMETER of that
// name and value and every sub-property given.
template <class Name, class Value, class... Subs>
mhs_structure_detail::StructureMatcher<
    mhs_structure_detail::EntryMatcher<mhs_structure_detail::ParameterKind>>
HasParameter(const Name& name, const Value& value, const Subs&... subs)
{
    return mhs_structure_detail::Entry<mhs_structure_detail::ParameterKind>(name, value, subs...);
}

// The same for a PORT.
template <class Name, class Value, class... Subs>
mhs_structure_detail::StructureMatcher<mhs_structure_detail::EntryMatcher<mhs_structure_detail::PortKind>>
HasPort(const Name& name, const Value& value, const Subs&... subs)
{
    return mhs_structure_detail::Entry<mhs_structure_detail::PortKind>(name, value, subs...);
}

// The same for an IO_INTERFACE.
template <class Name, class Value, class... Subs>
mhs_structure_detail::StructureMatcher<
    mhs_structure_detail::EntryMatcher<mhs_structure_detail::IoInterfaceKind>>
HasIoInterface(const Name& name, const Value& value, const Subs&... subs)
{
    return mhs_structure_detail::Entry<mhs_structure_detail::IoInterfaceKind>(name, value, subs...);
}

// An instance with a BUS_INTERFACE of that name and value; it matches no
// description, which has no system-level bus interface.
template <class Name, class Value, class... Subs>
mhs_structure_detail::StructureMatcher<
    mhs_structure_detail::EntryMatcher<mhs_structure_detail::BusInterfaceKind>>
HasBusInterface(const Name& name, const Value& value, const Subs&... subs)
{
    return mhs_structure_detail::Entry<mhs_structure_detail::BusInterfaceKind>(name, value, subs...);
}

// An instance of that IP.
template <class IpName>
mhs_structure_detail::StructureMatcher<mhs_structure_detail::InstanceOfMatcher>
IsInstanceOf(const IpName& ipname)
{
    return mhs_structure_detail::StructureMatcher<mhs_structure_detail::InstanceOfMatcher>(
        mhs_structure_detail::InstanceOfMatcher(mhs_structure_detail::ToTextMatch(ipname)));
}

// A description with an instance of that name (the empty name for an
// instance without PARAMETER INSTANCE) that every matcher given matches.
template <class Name, class... Inner>
mhs_structure_detail::StructureMatcher<mhs_structure_detail::HasInstanceMatcher>
HasInstance(const Name& name, const Inner&... inner)
{
    return mhs_structure_detail::StructureMatcher<mhs_structure_detail::HasInstanceMatcher>(
        mhs_structure_detail::HasInstanceMatcher(mhs_structure_detail::ToTextMatch(name),
                                                 std::vector<::testing::Matcher<const MhsInst&>>{
                                                     ::testing::SafeMatcherCast<const MhsInst&>(inner)...}));
}

// A container matcher applied to a description's instances, each a
// `const MhsInst&`: Instances(Contains(IsInstanceOf("kest_timer")).Times(2)).
template <class ContainerMatcher>
mhs_structure_detail::StructureMatcher<mhs_structure_detail::InstancesMatcher>
Instances(const ContainerMatcher& m)
{
    return mhs_structure_detail::StructureMatcher<mhs_structure_detail::InstancesMatcher>(
        mhs_structure_detail::InstancesMatcher(
            ::testing::SafeMatcherCast<const mhs_structure_detail::InstanceView&>(m)));
}

} // namespace KestHardwareTestUtils

namespace KestHardware {

// Found by argument-dependent look-up: an instance prints as its name and IP.
inline void PrintTo(const MhsInst& inst, std::ostream* os)
{
    *os << KestHardwareTestUtils::mhs_structure_detail::Shown(inst);
}

} // namespace KestHardware

#endif // KESTHARDWARETESTUTILS_MHSGTESTSTRUCTURE_H
