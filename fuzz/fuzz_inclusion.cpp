// Two texts from one input, and the properties of the inclusion checks that
// hold for every pair of texts.
//
// Input: one byte of flags (bit 0 sets the variable that admits any
// sub-property, for the whole run), then the container's text, a NUL byte,
// and the other text. Without a NUL the other text is empty.
//
// Checked on every input, aborting on the first violation:
//  - every result is 0 or 1;
//  - Includes with strict = false answers as DoesMhsIncludeMhs where
//    neither side describes nothing, and an explanation is empty exactly when
//    its check holds, strict or lax; a strict check holds only where the
//    rule's does;
//  - an empty container fails every expectation of ours that describes
//    something, inclusion and absence, strict or lax;
//  - Excludes holds exactly when no instance or entry of the absent side is
//    present by the absence rule, read here on its own (see PresentByRule),
//    and neither side is empty nor an absent instance unnamed;
//  - the text check gives what the description check gives for the same
//    text, or 0 when that text's population reports an error;
//  - a description whose instance names are unique includes itself;
//  - such a description includes the description of every prefix of its
//    text that ends with a whole statement, END statements included (see
//    CheckPrefixes for why that holds);
//  - every description equals itself; equality is symmetric, its
//    explanation is empty and its differences none exactly when it holds;
//    and two equal descriptions, not both empty, include each other
//    strictly when their instance names are unique (see CheckEquality).
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using KestBase::BaseParser;
using KestBase::PsfComp;
using KestFuzz::Require;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::StringBase;

// Prefixes are parsed once each; past this many the run stops checking them
// so that one long input cannot stall the campaign.
const std::size_t kMaxPrefixes = 48;

struct Populated {
    std::unique_ptr<Mhs> mhs{new Mhs()};
    int errors = 0; // reported by this population alone
};

Populated Populate(const std::string& text)
{
    Populated out;
    const int before = BaseParser::s_numerr;
    const int after = MhsTestUtil::PopulateMhsFromString(StringBase(text.data(), text.size()), out.mhs.get());
    out.errors = after - before;
    Require(out.errors >= 0, "the error counter only grows");
    return out;
}

// True when the name lookup of the inclusion check, which returns the first
// instance of the container whose name equals the one looked for, finds each
// named instance itself. An instance that was never named answers the empty
// name to that lookup, so it counts as named "" here; instances without an
// INSTANCE parameter are not compared, so their names may repeat.
bool InstanceNamesUnique(const Mhs& mhs)
{
    const std::vector<PsfComp*>& all = mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto* inst = static_cast<const KestHardware::MhsInst*>(all[i]);
        if (inst->GetPropertyByName(KestHardware::MhsInst::NODE_PARAMETER, "INSTANCE") == nullptr) continue;
        const StringBase name = inst->GetName();
        for (std::size_t j = 0; j < all.size(); ++j)
            if (j != i && all[j]->GetName() == name) return false;
    }
    return true;
}

bool ChecksNothing(const Mhs& mhs)
{
    return MhsInclusion::DescribesNothing(&mhs);
}

// One comparison in both forms, with the explanations of each.
void CheckPair(const Mhs& container, const Populated& contained, const std::string& contained_text)
{
    const StringBase text(contained_text.data(), contained_text.size());
    const unsigned char by_mhs = MhsTestUtil::DoesMhsIncludeMhs(&container, contained.mhs.get());
    Require(by_mhs == 0 || by_mhs == 1, "DoesMhsIncludeMhs gives 0 or 1");
    const bool a_side_empty = ChecksNothing(container) || ChecksNothing(*contained.mhs);
    MhsCheckOptions lax;
    lax.strict = false;
    const bool by_mhs_lax = MhsInclusion::Includes(&container, contained.mhs.get(), lax);
    Require(by_mhs_lax == (by_mhs == 1 && !a_side_empty),
            "a lax Includes answers as DoesMhsIncludeMhs, but fails where a side describes nothing");
    Require(MhsInclusion::Explain(&container, contained.mhs.get(), lax).IsEmpty() == by_mhs_lax,
            "a lax Explain is empty exactly when the lax check holds");
    Require(MhsInclusion::Explain(&container, contained.mhs.get()).IsEmpty() ==
                MhsInclusion::Includes(&container, contained.mhs.get()),
            "Explain is empty exactly when Includes holds, with the default options");
    if (ChecksNothing(container) && !ChecksNothing(*contained.mhs)) {
        Require(!by_mhs_lax && !MhsInclusion::Includes(&container, contained.mhs.get()),
                "an empty container includes no expectation that describes something");
        Require(!MhsInclusion::Excludes(&container, contained.mhs.get()),
                "an empty container fails every absence that describes something");
    }

    // The text populates the same way again: the variable is the same and
    // nothing else that a population reads has changed.
    const unsigned char by_text = MhsTestUtil::DoesMhsIncludeStr(&container, text);
    Require(by_text == 0 || by_text == 1, "DoesMhsIncludeStr gives 0 or 1");
    Require(by_text == (contained.errors == 0 ? by_mhs : 0),
            "DoesMhsIncludeStr gives DoesMhsIncludeMhs for a text without errors, else 0");
    // The text check of our own, read as the rule reads it and with its
    // warnings accepted, answers as the rule but for an expectation that
    // checks nothing.
    MhsCheckOptions as_rule;
    as_rule.strict = false;
    as_rule.form = KestHardwareTestUtils::MhsTextForm::Statements;
    as_rule.accept_warnings = true;
    const bool by_text_checked = MhsInclusion::IncludesStr(&container, text, as_rule);
    Require(MhsInclusion::ExplainStr(&container, text, as_rule).IsEmpty() == by_text_checked,
            "ExplainStr is empty exactly when IncludesStr holds");
    Require(by_text_checked == (by_text == 1 && !a_side_empty),
            "a lax IncludesStr answers as DoesMhsIncludeStr, but fails where a side describes nothing");
    Require(MhsInclusion::ExplainStr(&container, text).IsEmpty() ==
                MhsInclusion::IncludesStr(&container, text),
            "ExplainStr is empty exactly when IncludesStr holds, with the default options");

    MhsCheckOptions strict;
    strict.strict = true;
    const bool by_mhs_strict = MhsInclusion::Includes(&container, contained.mhs.get(), strict);
    Require(!by_mhs_strict || by_mhs == 1, "a strict check holds only where the plain one does");
    Require(MhsInclusion::Explain(&container, contained.mhs.get(), strict).IsEmpty() == by_mhs_strict,
            "a strict Explain is empty exactly when the strict check holds");
    Require((MhsInclusion::Shortfalls(&container, contained.mhs.get(), strict).total == 0) == by_mhs_strict,
            "a strict check has no shortfall exactly when it holds");
    if (by_mhs == 1 && !a_side_empty)
        Require(MhsInclusion::LaxPasses(&container, contained.mhs.get()).total ==
                    MhsInclusion::Shortfalls(&container, contained.mhs.get(), strict).total,
                "a passing check falls short strictly exactly where only a lax rule let it pass");
    strict.form = KestHardwareTestUtils::MhsTextForm::Lines;
    Require(MhsInclusion::ExplainStr(&container, text, strict).IsEmpty() ==
                MhsInclusion::IncludesStr(&container, text, strict),
            "a strict ExplainStr of the Lines form is empty exactly when its check holds");
}

// The container's instance that the lookup by name returns: the first that
// bears the name.
const KestHardware::MhsInst* FirstNamed(const Mhs& container, const StringBase& name)
{
    for (const PsfComp* comp : container.GetPsfCompSeqRef(Mhs::NODE_INSTANCE))
        if (comp->GetName() == name) return static_cast<const KestHardware::MhsInst*>(comp);
    return nullptr;
}

// An entry matches one of the list by the strict entry rule: the same name
// and value, each of its sub-properties among the other's.
template <class List> bool MatchesOne(const KestBase::Property* p, const List& list)
{
    for (const auto* item : list) {
        const auto* q = static_cast<const KestBase::Property*>(item);
        if (q->GetName() != p->GetName() || q->GetValueStr() != p->GetValueStr()) continue;
        bool all = true;
        for (const KestBase::NameValue* c : p->GetPsfCompSeqRef()) {
            bool found = false;
            for (const KestBase::NameValue* d : q->GetPsfCompSeqRef())
                found = found || (d->GetName() == c->GetName() && d->GetValueStr() == c->GetValueStr());
            all = all && found;
        }
        if (all) return true;
    }
    return false;
}

bool IsInstanceParameter(const KestBase::Property* p, KestHardware::MhsInst::NodeType kind)
{
    return kind == KestHardware::MhsInst::NODE_PARAMETER && p->GetName() == StringBase("INSTANCE");
}

// The absence rule read on its own: whether anything of `absent` is present
// in `container`, an instance that holds only its name as a whole, any
// other entry by the strict entry rule where the container has its
// instance; `unnamed` tells of an absent instance without a name.
bool PresentByRule(const Mhs& container, const Mhs& absent, bool* unnamed)
{
    using KestHardware::MhsInst;
    const MhsInst::NodeType kinds[] = {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                       MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT};
    bool present = false;
    *unnamed = false;
    for (const PsfComp* comp : absent.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const auto* inst = static_cast<const MhsInst*>(comp);
        const KestBase::Property* name = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE");
        if (name == nullptr) {
            *unnamed = true;
            continue;
        }
        const MhsInst* there = FirstNamed(container, name->GetValueStr());
        if (there == nullptr) continue;
        bool only_name = true;
        for (MhsInst::NodeType kind : kinds) {
            for (const KestBase::Property* p : inst->GetPropSeqRef(kind)) {
                if (IsInstanceParameter(p, kind)) continue;
                only_name = false;
                present = present || MatchesOne(p, there->GetPropSeqRef(kind));
            }
        }
        present = present || only_name;
    }
    for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT})
        for (const PsfComp* comp : absent.GetPsfCompSeqRef(kind))
            present = present || MatchesOne(static_cast<const KestBase::Property*>(comp),
                                            container.GetPsfCompSeqRef(kind));
    return present;
}

void CheckAbsence(const Mhs& container, const Mhs& absent)
{
    bool unnamed = false;
    const bool present = PresentByRule(container, absent, &unnamed);
    const bool broken = ChecksNothing(container) || ChecksNothing(absent) || unnamed;
    MhsCheckOptions lax;
    lax.strict = false;
    const bool excludes = MhsInclusion::Excludes(&container, &absent);
    Require(excludes == (!broken && !present),
            "Excludes holds exactly when nothing of the absent side is present by the rule");
    Require(MhsInclusion::Excludes(&container, &absent, lax) == excludes, "absence reads no strict option");
    Require(MhsInclusion::ExplainPresences(&container, &absent).IsEmpty() == excludes,
            "ExplainPresences is empty exactly when Excludes holds");
    Require((MhsInclusion::Presences(&container, &absent).total == 0) == excludes,
            "there are presences exactly when Excludes does not hold");
}

// The driver's own preparation of a statement, as far as telling an END
// statement: quotes made blanks, the comment cut off, whitespace trimmed
// (the comment split trims line breaks too), then the first three
// characters, letter case ignored. A statement told wrongly here is still
// checked as a prefix of whole statements, so a slip costs no false alarm.
bool IsEndStatement(const std::string& raw)
{
    std::string s = raw;
    for (char& c : s)
        if (c == '"') c = ' ';
    const std::size_t hash = s.find('#');
    if (hash != std::string::npos) s.erase(hash);
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    s.erase(0, first);
    if (s.size() < 3) return false;
    const char* end = "END";
    for (std::size_t i = 0; i < 3; ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != end[i]) return false;
    }
    return true;
}

// The description of a prefix made of the first m statements of the text is
// included in the description of the whole text, when the instance names of
// the whole are unique:
//  - population is a pure walk over the statements: the first m statements
//    leave the model exactly as they leave it in the whole parse (the
//    variable is the same for both; the line and error counters, comments
//    and positions change nothing that the check compares);
//  - the model only grows: entries are appended, never changed or removed
//    by later statements, and a finished instance is never touched again;
//  - the end of the prefix drops at most the open instance (an END
//    statement never leaves one: it closes the block or is refused outside
//    one), which the prefix's description then simply lacks;
//  - each entry matches its own copy, whose sub-properties are the same, and
//    with unique names the lookup returns each instance's own copy.
// Errors in the prefix do not matter to the description check; the text
// check gives 0 for them, which CheckPair asserts exactly. ENDIAN and the
// like are END statements to the driver, and a BEGIN inside a block adds the
// open instance at once, in the prefix as in the whole.
void CheckPrefixes(const Populated& whole, const std::string& text)
{
    std::size_t checked = 0;
    std::size_t start = 0;
    while (start < text.size() && checked < kMaxPrefixes) {
        std::size_t stop = text.find(';', start);
        if (stop == std::string::npos) break; // the last statement is the whole text
        const std::string statement = text.substr(start, stop - start);
        const std::string prefix = text.substr(0, stop);
        Populated part = Populate(prefix);
        ++checked;
        if (IsEndStatement(statement)) {
            CheckPair(*whole.mhs, part, prefix);
            Require(MhsTestUtil::DoesMhsIncludeMhs(whole.mhs.get(), part.mhs.get()) == 1,
                    "a description includes the description of a prefix that ends with END");
        } else {
            Require(MhsTestUtil::DoesMhsIncludeMhs(whole.mhs.get(), part.mhs.get()) == 1,
                    "a description includes the description of a prefix of whole statements");
        }
        start = stop + 1;
    }
}

bool HasUnnamedInstance(const Mhs& mhs)
{
    for (const PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const auto* inst = static_cast<const KestHardware::MhsInst*>(comp);
        if (inst->GetPropertyByName(KestHardware::MhsInst::NODE_PARAMETER, "INSTANCE") == nullptr)
            return true;
    }
    return false;
}

// Equal descriptions hold the same entries of every kind, so each includes
// the other with no kind missing, strictly too. The exceptions: with two
// instances of one name equality matches them in order where inclusion
// compares the first of the name only; an instance without a name is
// matched by equality but never found by an inclusion check, which a strict
// check may count against it; and an empty expectation may fail a strict
// check by design.
void CheckEquality(const Mhs& a, const Mhs& b)
{
    Require(MhsInclusion::Equals(&a, &a), "a description equals itself");
    const bool equal = MhsInclusion::Equals(&a, &b);
    Require(MhsInclusion::Equals(&b, &a) == equal, "Equals is symmetric");
    Require(MhsInclusion::ExplainDifferences(&a, &b).IsEmpty() == equal,
            "ExplainDifferences is empty exactly when Equals holds");
    Require((MhsInclusion::Differences(&b, &a).total == 0) == equal,
            "there are differences exactly when not equal");
    if (!equal || !InstanceNamesUnique(a) || !InstanceNamesUnique(b)) return;
    if (HasUnnamedInstance(a) || HasUnnamedInstance(b)) return;
    if (MhsInclusion::PrintMhs(&a).IsEmpty() && MhsInclusion::PrintMhs(&b).IsEmpty()) return;
    MhsCheckOptions strict;
    strict.strict = true;
    Require(MhsInclusion::Includes(&a, &b, strict) && MhsInclusion::Includes(&b, &a, strict),
            "equal descriptions include each other strictly");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    KestFuzz::StartInput(data[0]);

    const std::pair<std::string, std::string> texts = KestFuzz::TwoTexts(data, size);
    const std::string& first_text = texts.first;
    const std::string& second_text = texts.second;

    const Populated first = Populate(first_text);
    const Populated second = Populate(second_text);

    CheckPair(*first.mhs, second, second_text);
    CheckPair(*second.mhs, first, first_text);
    CheckEquality(*first.mhs, *second.mhs);
    CheckEquality(*second.mhs, *first.mhs);
    CheckAbsence(*first.mhs, *second.mhs);
    CheckAbsence(*second.mhs, *first.mhs);
    CheckAbsence(*first.mhs, *first.mhs);

    if (InstanceNamesUnique(*first.mhs)) {
        CheckPair(*first.mhs, first, first_text);
        Require(MhsTestUtil::DoesMhsIncludeMhs(first.mhs.get(), first.mhs.get()) == 1,
                "a description with unique instance names includes itself");
        CheckPrefixes(first, first_text);
    }

    BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();
    return 0;
}
