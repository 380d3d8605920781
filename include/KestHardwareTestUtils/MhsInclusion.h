// Whether one description includes another, with options, why not;
// whether nothing of one is present in another, and what is; whether two
// descriptions are equal, and how they differ; and the statement syntax
// printer that the explanations are written in.
#ifndef KESTHARDWARETESTUTILS_MHSINCLUSION_H
#define KESTHARDWARETESTUTILS_MHSINCLUSION_H

#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>
#include <string>
#include <vector>

namespace KestHardwareTestUtils {

// The options of the checks of our own. MhsCheckOptions{} (written so: a
// bare {} is ambiguous beside the std::size_t overload of Differences) asks
// for the strict check, the Lines form, 20 shortfalls named and no warning
// accepted.
struct MhsCheckOptions {
    // On by default: no lax rule. A kind that the container lacks entirely,
    // or a container entry without sub-properties, fails instead of passing;
    // a contained instance without PARAMETER INSTANCE is a shortfall, not
    // skipped; and a named instance whose container instance of that name
    // has another IP name is a shortfall (DIFFERENT_IP). Off, the lax rules
    // of MhsTestUtil::DoesMhsIncludeMhs decide, but for one thing: an empty
    // side still fails (EMPTY_EXPECTATION, EMPTY_CONTAINER). Absence and
    // equality do not read it.
    bool strict = true;
    MhsTextForm form = MhsTextForm::Lines; // how the text checks read a text
    // The explanation (and the data) names at most this many shortfalls, or
    // differences, then "and N more"; 0 means no limit.
    std::size_t max_shortfalls = 20;
    // The text checks (and the GoogleTest text helpers) fail an expected
    // text that populates with a warning unless this is set.
    bool accept_warnings = false;
    // Entries, sub-properties and whole instances that the checks leave out
    // of both sides: "[INSTANCE: ](BEGIN IPNAME | KEYWORD NAME[, SUBNAME])",
    // each name a pattern with '*' and '?' ("PARAMETER C_BUILD_STAMP",
    // "cpu_*: PORT dbg_*", "BEGIN kest_debug*", "PORT *, CLK_FREQ"). A rule
    // that does not read so, or that matches nothing on either side, fails
    // the check.
    std::vector<std::string> ignore;
    // Values (and sub-property values and the IP name after BEGIN) of the
    // expected side may be ${any}, ${number} or ${glob:PATTERN}; another
    // ${...} fails the check. Never for PARAMETER INSTANCE, PARAMETER
    // VERSION or DIR, which are read as written.
    bool placeholders = false;
    // Two values that both read as integers (decimal; 0x or 0X and hex;
    // 0b or 0B and binary; leading zeros aside, up to 256 digits) compare by
    // value: 16 is 0x10. PARAMETER INSTANCE compares as bytes.
    bool numeric_values = false;
};

// A container entry of the right name and kind that still does not match.
struct MhsCandidate {
    StringBase entry;   // in the statement syntax
    StringBase lacks;   // the contained sub-property it lacks ("DIR = O"); empty when the value differs
    StringBase nearest; // with `lacks`: its own sub-name closest to the one lacked, if one is close
    // Without `lacks`: what the explanation says after the entry, "  (value
    // differs)", or with MhsCheckOptions::numeric_values or placeholders
    // "  (value differs: 16 is not 0x11)", "  (does not match ${glob:0x4*})".
    // With `lacks`, when the candidate holds a sub-property of that name and
    // the value lacked is written as a placeholder while placeholders are
    // off: " (a placeholder? set MhsCheckOptions::placeholders)"; else empty.
    StringBase differs;
};

// One thing of the contained description that the container does not hold.
struct MhsShortfall {
    enum What {
        MISSING_INSTANCE,  // no container instance bears the contained instance's name
        UNMATCHED_ENTRY,   // no container entry of the kind has that name, value and sub-properties
        MISSING_KIND,      // strict only: the container holds no entry of the kind at all
        UNNAMED_INSTANCE,  // strict, and absence: the contained instance has no PARAMETER INSTANCE
        EMPTY_EXPECTATION, // the contained description has no instance and no entry: it checks nothing
        DIFFERENT_IP,      // strict only: the container's instance of that name has another IP name
        EMPTY_CONTAINER,   // the container has no instance and no entry, the expectation has some
        PRESENT,           // absence: the container holds the absent instance or entry
        // With MhsCheckOptions::ignore or placeholders: an ignore rule that does
        // not read or matches nothing, or an unknown placeholder; `expected`
        // says which. The check fails with it alone.
        BROKEN_EXPECTATION,
        IGNORED_INSTANCE // the container's instance of that name is one the ignore rules leave out
    };
    What what = UNMATCHED_ENTRY;
    bool system_level = false; // an entry of the system level, not of an instance
    StringBase instance;       // the contained instance's name (empty too if it is); empty at system level
    StringBase keyword;        // "BEGIN" for a missing instance, else the entry's keyword
    StringBase name;           // the entry's name, or the instance's
    StringBase expected;       // the instance's BEGIN statement or the entry, in the statement syntax
    // The contained instance or entry, for its position: valid while the
    // contained description lives; everything else here is a copy.
    const KestBase::PsfComp* source = nullptr;
    std::vector<MhsCandidate> candidates; // UNMATCHED_ENTRY: the entries of that name
    // Without candidates: the container's names of that kind, each once, in
    // order, the first few of `names_total`; and the closest of all of them
    // to the name expected, if one is close.
    std::vector<StringBase> names;
    std::size_t names_total = 0;
    StringBase nearest;
    // DIFFERENT_IP: the IP name of the container's instance; PRESENT: the
    // container's instance or entry that is present, in the statement syntax.
    StringBase found;
    // Where the expected instance or entry was written in the expected text,
    // 1-based; 0 when the expectation is a description and not a text.
    int line = 0;
    int column = 0;
};

// The shortfalls of one check: every one counted, the first few as data.
struct MhsShortfallList {
    std::size_t total = 0;
    std::vector<MhsShortfall> shortfalls; // the first options.max_shortfalls of them
};

// What one walk of a check gives: its shortfalls as data and its
// explanation, both in the order of the expected text. The check holds
// exactly when shortfalls.total is 0; the explanation is empty then.
struct MhsCheckReport {
    MhsShortfallList shortfalls;
    StringBase explanation;
};

// One way in which two descriptions differ: an entry or instance that only
// one of them holds, or one that both hold with a difference.
struct MhsDifference {
    enum What {
        ONLY_IN_FIRST,  // the first description holds it, the second does not
        ONLY_IN_SECOND, // the other way round
        CHANGED,        // an entry of one name and kind on both sides, with another value or
                        // other sub-properties; or a named instance with another IP name
        // With MhsCheckOptions::ignore or placeholders: an ignore rule that does
        // not read or matches nothing, or an unknown placeholder; `second` says
        // which. The comparison fails with it alone.
        BROKEN_EXPECTATION,
        // With MhsCheckOptions::ignore: an instance of one side whose namesake
        // on the other is one the ignore rules leave out. `first` or `second`
        // holds the instance kept, `ignored` the BEGIN statement of the one
        // left out.
        IGNORED_INSTANCE
    };
    What what = ONLY_IN_FIRST;
    bool system_level = false; // an entry of the system level, not of an instance
    StringBase instance;       // the instance's name; empty at system level and for an unnamed instance
    StringBase keyword;        // "BEGIN" for an instance as a whole, else the entry's keyword
    StringBase name;           // the entry's name, or the instance's
    StringBase first;  // the entry (or the BEGIN statement) in the statement syntax; empty for ONLY_IN_SECOND
    StringBase second; // likewise; empty for ONLY_IN_FIRST
    StringBase ignored; // IGNORED_INSTANCE: the BEGIN statement of the instance left out
    // The entry or instance on each side, for its position: valid while that
    // description lives; null on the side that lacks it.
    const KestBase::PsfComp* first_source = nullptr;
    const KestBase::PsfComp* second_source = nullptr;
};

// The differences of two descriptions: every one counted, the first few as
// data.
struct MhsDifferenceList {
    std::size_t total = 0;
    std::vector<MhsDifference> differences; // the first max_differences of them (0: all)
};

class KEST_HWTU_API MhsInclusion {
public:
    // Whether `container` includes `contained`: strictly by default, and
    // by the lax rules with options.strict off (then as
    // MhsTestUtil::DoesMhsIncludeMhs, except that an empty side fails).
    // IncludesStr reads the text in `options.form` and is false when that
    // population reports an error of its own, or a warning unless
    // options.accept_warnings.
    static bool Includes(const Mhs* container, const Mhs* contained, const MhsCheckOptions& options = {});
    static bool IncludesStr(const Mhs* container, StringBase text, const MhsCheckOptions& options = {});

    // Empty exactly when Includes with the same options holds. Otherwise a
    // text that opens with "does not include" and names each shortfall, at
    // most options.max_shortfalls of them, in the check's order: instance by
    // instance in the contained description's order (a missing instance, or
    // the entries of a found one: parameters, bus interfaces, IO interfaces,
    // ports), then the system level (parameters, IO interfaces, ports). Each
    // gives the entry as the contained side wrote it, then what the
    // container has instead: its entries of that name and kind and what keeps
    // each from matching, or the names of that kind it does have and the
    // closest of them ("did you mean"). One shortfall reads
    //
    //   does not include, in instance cpu_0: PORT clk = sys_clk, SIGIS = CLK
    //     the container's cpu_0 has PORT clk = sys_clk, SIGIS = DATA  (lacks SIGIS = CLK)
    //
    // and several are counted on the first line, then listed one by one:
    //
    //   does not include 2 expected entries: instance uart_0, 1 in instance cpu_0
    //     instance uart_0: the container has no instance of that name, only cpu_0, uart0; did you mean uart0?
    //     in instance cpu_0: PORT clk = sys_clk, SIGIS = CLK
    //       the container's cpu_0 has PORT clk = sys_clk, SIGIS = DATA  (lacks SIGIS = CLK)
    static StringBase Explain(const Mhs* container, const Mhs* contained,
                              const MhsCheckOptions& options = {});
    // Empty exactly when IncludesStr with the same options holds. When the
    // text's own population reports errors, those reports, each at the
    // statement (or, in a text of several lines, the line) where it was
    // made; otherwise as Explain for the description the text populates.
    static StringBase ExplainStr(const Mhs* container, StringBase text, const MhsCheckOptions& options = {});
    // As Explain, for a contained description that `record`'s population
    // made: the shortfalls in the order they stand in its text, each after
    // where it was written ("line 4: " in a text of several lines,
    // "statement 4: " on one), as ExplainStr gives them.
    static StringBase Explain(const Mhs* container, const Mhs* contained, const MhsPopulation& record,
                              const MhsCheckOptions& options = {});

    // The shortfalls that Explain names, as data, in the same order; none
    // exactly when Includes with the same options holds.
    static MhsShortfallList Shortfalls(const Mhs* container, const Mhs* contained,
                                       const MhsCheckOptions& options = {});
    // The same, for a contained description that `record`'s population made:
    // in the order they stand in its text, each with its line and column.
    static MhsShortfallList Shortfalls(const Mhs* container, const Mhs* contained,
                                       const MhsPopulation& record, const MhsCheckOptions& options = {});
    // One shortfall as Explain lists it: its first line ("in instance cpu_0:
    // PORT ..."), then a line for each thing the container has instead,
    // indented by two blanks; no line break at the end.
    static StringBase DescribeShortfall(const MhsShortfall& shortfall);

    // Explain and Shortfalls for `record`'s contained description, from one
    // walk that describes only the shortfalls it names.
    static MhsCheckReport IncludesReport(const Mhs* container, const Mhs* contained,
                                         const MhsPopulation& record, const MhsCheckOptions& options = {});

    // Whether nothing of `absent` is present in `container`. Each instance
    // of `absent` that holds nothing but its PARAMETER INSTANCE must be
    // missing: no container instance of that name, whatever its IP name.
    // Each other entry, at system level or in a named instance, must match
    // no container entry of its kind there by the strict entry rule (name,
    // value, and its sub-properties among the container entry's), so that
    // sub-properties narrow an absence: an absent PORT p = 1, DIR = I is
    // satisfied by a container PORT p = 1. An instance that the container
    // lacks holds none of its entries. An absent side that describes
    // nothing, an unnamed absent instance and an empty container fail.
    // options.strict plays no part.
    static bool Excludes(const Mhs* container, const Mhs* absent, const MhsCheckOptions& options = {});
    // What keeps Excludes from holding, as data, in the walk's order: PRESENT
    // for each instance or entry present, or the one EMPTY_EXPECTATION,
    // EMPTY_CONTAINER or UNNAMED_INSTANCE shortfall. None exactly when
    // Excludes holds.
    static MhsShortfallList Presences(const Mhs* container, const Mhs* absent,
                                      const MhsCheckOptions& options = {});
    // Empty exactly when Excludes holds. Otherwise, as Explain does for a
    // shortfall, a text that names what is present:
    //
    //   does not exclude 2 absent entries: instance uart_1, 1 in instance cpu_0
    //     instance uart_1 is present (BEGIN kest_uart)
    //     in instance cpu_0:
    //       PORT dbg_clk = clk is present
    static StringBase ExplainPresences(const Mhs* container, const Mhs* absent,
                                       const MhsCheckOptions& options = {});
    // ExplainPresences and Presences for `record`'s absent description, in
    // the order of its text, from one walk, as IncludesReport.
    static MhsCheckReport ExcludesReport(const Mhs* container, const Mhs* absent, const MhsPopulation& record,
                                         const MhsCheckOptions& options = {});

    // Whether the two descriptions hold the same system-level entries and
    // the same instances, whatever their order. Entries of one kind compare
    // as a multiset of name, value and the set of sub-properties (name and
    // value), with no lax rule: a kind that one side lacks altogether, or a
    // sub-property list that one side lacks, differs. Named instances are
    // matched by name (the k-th of a name with the k-th of that name) and
    // must have the same IP name and entries; instances without a PARAMETER
    // INSTANCE are matched by IP name and by their order among the unnamed
    // instances of that IP.
    static bool Equals(const Mhs* first, const Mhs* second);
    // The same: equality reads options.form, accept_warnings and
    // max_shortfalls (its limit on differences) where it has a text or a
    // list to make, and never options.strict.
    static bool Equals(const Mhs* first, const Mhs* second, const MhsCheckOptions& options);
    // What Equals finds different, as data; none exactly when Equals holds.
    // Instance by instance in the first description's order (the instance as
    // a whole, then its entries: parameters, bus interfaces, IO interfaces,
    // ports), then the instances only the second holds, then the system
    // level (parameters, IO interfaces, ports). Within a kind: the first's
    // entries that differ, in its order (an entry of the same name on the
    // other side is CHANGED, one difference), then the second's that only it
    // holds.
    // At most max_differences of them in full, all when it is 0.
    static MhsDifferenceList Differences(const Mhs* first, const Mhs* second,
                                         std::size_t max_differences = 20);
    // The same, with options.max_shortfalls as the limit: pass
    // MhsCheckOptions{} for the defaults, a bare {} is ambiguous.
    static MhsDifferenceList Differences(const Mhs* first, const Mhs* second, const MhsCheckOptions& options);
    // Empty exactly when Equals holds. Otherwise the differences grouped by
    // place, "-" for the first's side and "+" for the second's:
    //
    //   differs in 3 entries: 2 in instance cpu_0, 1 at system level
    //     in instance cpu_0:
    //       - PARAMETER C_DATA_WIDTH = 32
    //       + PARAMETER C_DATA_WIDTH = 16
    //       + PORT clock = sys_clk
    //     at system level:
    //       - PORT sys_clk = sys_clk, DIR = I
    //
    // An instance that one side lacks is a place of its own ("instance
    // uart_0:", then "- BEGIN kest_uart"); an unnamed instance is named by
    // its IP and order ("unnamed instance 2 of kest_cpu"). At most
    // max_differences are listed (all when it is 0), then "and N more".
    static StringBase ExplainDifferences(const Mhs* first, const Mhs* second,
                                         std::size_t max_differences = 20);
    // The same, with options.max_shortfalls as the limit.
    static StringBase ExplainDifferences(const Mhs* first, const Mhs* second, const MhsCheckOptions& options);

    // No instance and no system-level entry: an expectation that checks
    // nothing, or a container with nothing in it, which the checks of our
    // own fail (see MhsCheckOptions).
    static bool DescribesNothing(const Mhs* mhs);

    // The places where only a lax rule let `contained` pass: a kind the
    // container has no entry of (MISSING_KIND), a container entry without
    // sub-properties (UNMATCHED_ENTRY, its candidates lacking what a strict
    // check looks for), a contained instance without PARAMETER INSTANCE
    // (UNNAMED_INSTANCE) and a named one whose container instance has
    // another IP name (DIFFERENT_IP), each as a strict check would give it;
    // the first options.max_shortfalls in full (the other options play no
    // part). None
    // exactly when the lax rules decide nothing, whether or not the check
    // holds.
    static MhsShortfallList LaxPasses(const Mhs* container, const Mhs* contained,
                                      const MhsCheckOptions& options = {});

    // Appends to `target` a copy of everything of `source` that the checks
    // and the printer read: the system-level entries and the instances with
    // their entries and sub-properties, in order.
    static void CopyMhs(const Mhs* source, Mhs* target);

    // One entry in the statement syntax, "KEYWORD name = value, sub = v".
    static StringBase PrintEntry(const char* keyword, const Property* entry);
    // A whole description, one statement a line: the system level
    // (parameters, IO interfaces, ports), then each instance block, its
    // entries indented by two blanks as FormatText lays them out.
    static StringBase PrintMhs(const Mhs* mhs);

    // `text`, read in `form`, laid out anew without a change to what it
    // says: one statement a line (in the Statements form, one after "; "),
    // empty statements dropped, the entries of a block indented by two
    // blanks, one blank around the `=` after a name and after each `,`
    // between pairs, every comment kept as written on its statement's line
    // or on its own, the order and (at most one) blank line between
    // statements kept. Names, values, quotes and a statement whose keyword
    // does not stand apart (`BEGINcpu`) are left as written. A text that
    // populates without errors populates, formatted, to an equal
    // description with the same comments; formatting it again changes
    // nothing. Line ends are those of the text's first (CR LF or LF).
    static StringBase FormatText(StringBase text, MhsTextForm form = MhsTextForm::Lines);

private:
    MhsInclusion();
};

} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_MHSINCLUSION_H
