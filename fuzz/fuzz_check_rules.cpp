// The properties of the options that say what matters in a comparison, on
// two texts from one input (the input of the inclusion target: one byte of
// flags, the container's text, a NUL byte, the other text).
//
// Checked on every input, aborting on the first violation:
//  - an ignored entry never changes an answer: entries added to both sides
//    and ignored by a rule leave inclusion (strict), absence and equality
//    answering as without them and without the rule;
//  - with placeholders, ${any} in place of the expected side's values never
//    turns a pass into a failure, in inclusion (strict and lax) and equality;
//  - with numbers by value, the expected side's integers rewritten in
//    another base change no answer of inclusion, absence or equality.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using KestBase::NameValue;
using KestBase::PsfComp;
using KestFuzz::Require;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::Property;
using KestHardwareTestUtils::StringBase;

// The name of the entries added and ignored; an input that holds it is
// skipped, as its own entries of that name would be ignored as well.
const char kAdded[] = "KEST_FUZZ_ADDED";

std::unique_ptr<Mhs> Populate(const std::string& text)
{
    std::unique_ptr<Mhs> out(new Mhs());
    MhsTestUtil::PopulateMhsFromString(StringBase(text.data(), text.size()), out.get());
    return out;
}

std::unique_ptr<Mhs> Copy(const Mhs& mhs)
{
    std::unique_ptr<Mhs> out(new Mhs());
    MhsInclusion::CopyMhs(&mhs, out.get());
    return out;
}

struct Answers {
    bool includes, includes_lax, excludes, equals;
};

Answers AnswersOf(const Mhs& a, const Mhs& b, MhsCheckOptions options)
{
    Answers out;
    out.includes = MhsInclusion::Includes(&a, &b, options);
    options.strict = false;
    out.includes_lax = MhsInclusion::Includes(&a, &b, options);
    out.excludes = MhsInclusion::Excludes(&a, &b, options);
    out.equals = MhsInclusion::Equals(&a, &b, options);
    return out;
}

// Calls `visit` with every entry value of `mhs` that a placeholder or a
// rewritten number may stand for: not the instance's name, not VERSION, not
// DIR. Sub-property values too.
void EachValue(Mhs& mhs, const std::function<void(NameValue*)>& visit)
{
    const auto entry = [&](Property* p, int kind) {
        const StringBase name = p->GetName();
        // PARAMETER INSTANCE compares as bytes at either level.
        const bool fixed =
            kind == Mhs::NODE_PARAMETER && (name == StringBase("INSTANCE") || name == StringBase("VERSION"));
        if (!fixed) visit(p);
        for (NameValue* sub : p->GetPsfCompSeqRef())
            if (!(sub->GetName() == StringBase("DIR"))) visit(sub);
    };
    for (PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        MhsInst* inst = static_cast<MhsInst*>(comp);
        for (MhsInst::NodeType kind : {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                       MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT})
            for (Property* p : inst->GetPropSeqRef(kind)) entry(p, kind);
    }
    for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT})
        for (PsfComp* comp : mhs.GetPsfCompSeqRef(kind)) entry(static_cast<Property*>(comp), kind);
}

bool Same(const Answers& x, const Answers& y, bool with_absence)
{
    return x.includes == y.includes && x.equals == y.equals && (!with_absence || x.excludes == y.excludes);
}

// An entry of the added name in every instance and at system level, with a
// value of its side's own.
void AddIgnored(Mhs& mhs, const char* value)
{
    mhs.AddPsfComp(Mhs::NODE_PARAMETER, new Property(kAdded, value));
    for (PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        Property* p = new Property(kAdded, value);
        if (static_cast<MhsInst*>(comp)->AddProperty(MhsInst::NODE_PARAMETER, p) != 0) delete p;
    }
}

void CheckIgnored(const Mhs& a, const Mhs& b)
{
    const Answers plain = AnswersOf(a, b, MhsCheckOptions{});
    std::unique_ptr<Mhs> a2 = Copy(a), b2 = Copy(b);
    AddIgnored(*a2, "first");
    AddIgnored(*b2, "second");
    MhsCheckOptions rules;
    rules.ignore.push_back(std::string("PARAMETER ") + kAdded);
    Require(Same(AnswersOf(*a2, *b2, rules), plain, true), "an ignored entry changes no answer");
}

void CheckAny(const Mhs& a, const Mhs& b)
{
    MhsCheckOptions placeholders;
    placeholders.placeholders = true;
    const Answers before = AnswersOf(a, b, placeholders);
    std::unique_ptr<Mhs> any = Copy(b);
    EachValue(*any, [](NameValue* v) { v->SetValue("${any}"); });
    const Answers after = AnswersOf(a, *any, placeholders);
    Require(!before.includes || after.includes, "${any} turns no strict inclusion into a failure");
    Require(!before.includes_lax || after.includes_lax, "${any} turns no lax inclusion into a failure");
    Require(!before.equals || after.equals, "${any} turns no equality into a failure");
}

// An integer that fits 64 bits, in the base after its own: decimal as hex,
// hex as binary, binary as decimal with leading zeros; empty for any other
// value.
std::string Rewritten(const std::string& v)
{
    int base = 10;
    std::size_t skip = 0;
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) base = 16, skip = 2;
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'b' || v[1] == 'B')) base = 2, skip = 2;
    if (v.size() == skip || v.size() - skip > 16) return std::string();
    unsigned long long n = 0;
    for (std::size_t i = skip; i < v.size(); ++i) {
        const char c = v[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= base) return std::string();
        n = n * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    std::string out;
    const unsigned next = base == 10 ? 16 : base == 16 ? 2 : 10;
    do {
        out.insert(out.begin(), "0123456789abcdef"[n % next]);
        n /= next;
    } while (n != 0);
    return next == 16 ? "0x" + out : next == 2 ? "0b" + out : "00" + out;
}

void CheckNumbers(const Mhs& a, const Mhs& b)
{
    MhsCheckOptions numeric;
    numeric.numeric_values = true;
    const Answers before = AnswersOf(a, b, numeric);
    std::unique_ptr<Mhs> other = Copy(b);
    EachValue(*other, [](NameValue* v) {
        const StringBase value = v->GetValueStr();
        const std::string text = Rewritten(std::string(value.GetString(), value.GetLength()));
        if (!text.empty()) v->SetValue(text.c_str());
    });
    Require(Same(AnswersOf(a, *other, numeric), before, true), "a number in another base changes no answer");
}

bool Holds(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    KestFuzz::StartInput(data[0]);
    const std::pair<std::string, std::string> texts = KestFuzz::TwoTexts(data, size);
    const std::string& first_text = texts.first;
    const std::string& second_text = texts.second;

    const std::unique_ptr<Mhs> first = Populate(first_text);
    const std::unique_ptr<Mhs> second = Populate(second_text);
    if (!Holds(first_text, kAdded) && !Holds(second_text, kAdded)) {
        CheckIgnored(*first, *second);
        CheckIgnored(*second, *first);
    }
    CheckAny(*first, *second);
    CheckNumbers(*first, *second);
    CheckNumbers(*second, *first);

    KestBase::BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();
    return 0;
}
