// Golden descriptions for GoogleTest: the expected description of a test
// kept in a file beside it, compared as a description, and accepted anew in
// one command. Header-only, like MhsGTest.h; the test program reads and
// writes the files, the library never does.
//
//   EXPECT_THAT(dut, KestHardwareTestUtils::MatchesGoldenMhs("golden/board.mhs"));
//
// The golden file is read in the Lines form, one statement a line, and
// compared with Equals: the order of instances and entries and the spacing
// never matter. On a mismatch, or when the golden file does not exist, the
// test fails, the description is written with PrintMhs beside the golden
// file as golden/board.received.mhs, and the message gives the differences
// ("-" only in the description, "+" only in the golden file, each "+" with
// its place in the golden file) and the ways to accept it. A match removes a
// received file only when it holds this very description (it is stale
// then): one that holds another stays, whoever wrote it, so that the advice
// of a failure stays true when several tests share a golden file.
//
// KEST_UPDATE_GOLDEN picks what an update writes: 1 or all, every golden
// file missing or different (a file with merge-conflict markers included,
// the only golden file with errors an update replaces); new, only those
// missing; force, as all, under CI too. Under CI (CI set, and not 0 or
// false) only force writes a golden file. Unset, empty, 0 or false: no
// update; any other value fails the check. Every file is written whole or
// not at all (a temporary file beside it, then a rename), and two checks of
// one process that would write one file with different descriptions are
// caught: the second fails. A check that matches a golden file holds it as
// a writer would, so a later update with another description fails too. A
// relative path is read from the working directory.
//
// GoogleTest calls a matcher more than once: EXPECT_THAT asks a failing
// matcher once to decide and again to explain, and AnyOf, AllOf or a mock
// may ask again. Each call that finds a mismatch writes the received file
// anew, the whole file with the same text (the same description is no
// conflict of writers), so no call sees another's half; nothing is appended
// or numbered per call. An update makes the matcher match, so its first call
// writes the golden file and a later one finds it matching.
#ifndef KESTHARDWARETESTUTILS_MHSGOLDEN_H
#define KESTHARDWARETESTUTILS_MHSGOLDEN_H

#include <KestHardwareTestUtils/MhsGTest.h>
#include <KestHardwareTestUtils/MhsGoldenFiles.h>
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace KestHardwareTestUtils {

namespace mhs_golden_detail {

const char* const kGoldenSides = "- only in the description, + only in the golden file";

inline std::string TestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return "(outside any test)";
    return std::string(test->test_suite_name()) + "." + test->name();
}

// The first description each file of this process was written with, or
// that a check found in a golden file and matched, and the test of that
// check.
struct Claim {
    std::string test;
    std::string printed;
    bool written;
};

// Claims `path` for `actual`: empty when no check of this process wrote or
// matched it yet, or did so with a description equal under this check's
// options; else why this check may not write it. `written` is false for a
// check that matched the file as it stands.
inline std::string ClaimFile(const std::string& path, const Mhs* actual, const std::string& printed,
                             const MhsCheckOptions& options, bool written = true)
{
    static std::mutex lock;
    static std::map<std::string, Claim> claims;
    std::lock_guard<std::mutex> hold(lock);
    const std::string key = ReferencePath(path);
    const auto found = claims.find(key);
    if (found == claims.end()) {
        claims[key] = Claim{TestName(), printed, written};
        return std::string();
    }
    Mhs earlier;
    const Claim& claim = found->second;
    MhsPopulation::Populate(StringBase(claim.printed.data(), claim.printed.size()), &earlier,
                            MhsTextForm::Lines);
    if (MhsInclusion::Equals(actual, &earlier, options)) return std::string();
    const std::string sides = "- only in this description, + only in that of " + claim.test;
    const std::string how = claim.written ? "wrote" : "matched";
    return "another check of this process, in " + claim.test + ", " + how + " " + path +
           " with another description; " + path + " is left as " + claim.test + " " + how + " it\n" +
           mhs_gtest_detail::Differences(actual, &earlier, sides.c_str(), options);
}

// Removes the received file if it holds `actual`'s description: it is
// stale then. One that holds another, or cannot be read, stays.
inline bool RemoveStaleReceived(const std::string& received, const Mhs* actual, std::string& why)
{
    std::string content;
    int error = 0;
    if (!ReadFile(received, content, error)) return true;
    Mhs earlier;
    const MhsPopulation record =
        MhsPopulation::Populate(StringBase(content.data(), content.size()), &earlier, MhsTextForm::Lines);
    if (record.ErrorCount() != 0 || !MhsInclusion::Equals(actual, &earlier)) return true;
    if (RemoveIfThere(received, error)) return true;
    why = "the stale received file " + received + " cannot be removed: " + Reason(error);
    return false;
}

// The differences, each "+" line followed by its place in the golden file
// as a comment, so that the line can still be pasted.
inline std::string WithGoldenPlaces(const std::string& why, const Mhs* actual, const Mhs* golden,
                                    const MhsPopulation& record, const std::string& path,
                                    const MhsCheckOptions& options)
{
    const MhsDifferenceList list = MhsInclusion::Differences(actual, golden, options);
    std::vector<bool> used(list.differences.size(), false);
    std::string out;
    for (std::size_t start = 0; start <= why.size();) {
        std::size_t stop = why.find('\n', start);
        if (stop == std::string::npos) stop = why.size();
        std::string line = why.substr(start, stop - start);
        const std::size_t sign = line.find_first_not_of(' ');
        for (std::size_t i = 0;
             sign != std::string::npos && line.compare(sign, 2, "+ ") == 0 && i < used.size(); ++i) {
            const MhsDifference& d = list.differences[i];
            MhsStatementPosition at;
            if (used[i] || d.second_source == nullptr ||
                mhs_gtest_detail::ToStd(d.second) != line.substr(sign + 2) ||
                !record.Locate(record.StatementOf(d.second_source), &at))
                continue;
            used[i] = true;
            line += "   # " + path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
            break;
        }
        out += (start == 0 ? "" : "\n") + line;
        start = stop + 1;
    }
    return out;
}

// What Not(MatchesGoldenMhs(path)) gives. A golden file is a description
// that the test made once and accepted, so its negation would pass almost
// anything and, under an update, would write what it was told to reject:
// this matcher reads and writes no file, and fails where it is used.
const char* const kGoldenNegated =
    "a golden-file check cannot be negated; use Not(EqualsMhs(...)) or Not(EqualsMhsStr(...))";

class NegatedGoldenMatcher {
public:
    NegatedGoldenMatcher(const std::string& path, mhs_gtest_detail::CallSite at) : m_path(path), m_at(at) {}

    template <class Actual>
    bool MatchAndExplain(const Actual&, ::testing::MatchResultListener* listener) const
    {
        mhs_gtest_detail::FailAt(m_at, kGoldenNegated);
        *listener << kGoldenNegated;
        return true;
    }

    void DescribeTo(std::ostream* os) const { *os << "does not match the golden file " << m_path; }
    void DescribeNegationTo(std::ostream* os) const { *os << "matches the golden file " << m_path; }

private:
    std::string m_path;
    mhs_gtest_detail::CallSite m_at;
};

// The matcher of MatchesGoldenMhs.
class MatchesGoldenMhsMatcher {
public:
    explicit MatchesGoldenMhsMatcher(const std::string& path,
                                     const MhsCheckOptions& options = MhsCheckOptions(),
                                     mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
        : m_path(path), m_received(ReceivedPath(path)), m_options(options), m_at(at)
    {
    }

    bool MatchAndExplain(const Mhs& actual, ::testing::MatchResultListener* listener) const
    {
        return MatchAndExplain(&actual, listener);
    }
    bool MatchAndExplain(const Mhs* actual, ::testing::MatchResultListener* listener) const
    {
        if (actual == nullptr) return Fail("the description is null", listener);
        const UpdateMode mode = UpdateModeOf(std::getenv(kUpdateGoldenVariable));
        if (mode == UpdateMode::INVALID)
            return Broken(std::string(kUpdateGoldenVariable) + "=" + UpdateValue() +
                              " is no update mode; the values are " + kUpdateValues,
                          listener);
        std::string why;
        if (!NoteReference(m_path, why)) return Broken(why, listener);
        std::string content;
        int error = 0;
        if (!ReadFile(m_path, content, error)) {
            if (error != ENOENT)
                return Broken("cannot read the golden file " + m_path + ": " + Reason(error), listener);
            return Unusable(actual, "the golden file " + m_path + " does not exist", mode != UpdateMode::NONE,
                            mode, listener);
        }
        const std::vector<int> markers = ConflictMarkerLines(content);
        if (!markers.empty())
            return Unusable(actual, "the golden file " + m_path + " " + ConflictMarkersMessage(markers),
                            mode == UpdateMode::ALL || mode == UpdateMode::FORCE, mode, listener);
        return Compare(actual, content, mode, listener);
    }

    void DescribeTo(std::ostream* os) const { *os << "matches the golden file " << m_path; }
    void DescribeNegationTo(std::ostream* os) const { *os << "does not match the golden file " << m_path; }

    NegatedGoldenMatcher Negated() const { return NegatedGoldenMatcher(m_path, m_at); }

private:
    // A golden file that cannot be checked fails wherever the matcher is
    // used, at the caller's line, and then answers as a match, as the
    // matchers of MhsGTest.h do (see detail/MhsGTestMatcher.h).
    bool Broken(const std::string& why, ::testing::MatchResultListener* listener) const
    {
        return Reported(mhs_gtest_detail::Indented(why, "          "), listener);
    }
    bool Reported(const std::string& explained, ::testing::MatchResultListener* listener) const
    {
        mhs_gtest_detail::FailAt(m_at,
                                 "Expected: matches the golden file " + m_path + "\n  Actual: " + explained);
        *listener << explained;
        return true;
    }

    // No golden file, or one with merge-conflict markers: written when the
    // mode asks for it here and CI allows it; else broken, with the received
    // file written and the advice.
    bool Unusable(const Mhs* actual, const std::string& why, bool update, UpdateMode mode,
                  ::testing::MatchResultListener* listener) const
    {
        if (update && (mode == UpdateMode::FORCE || !UnderCi()))
            return Differs(actual, why, update, mode, listener);
        ::testing::StringMatchResultListener received;
        Differs(actual, why, update, mode, &received);
        return Reported(received.str(), listener);
    }

    static bool Fail(const std::string& why, ::testing::MatchResultListener* listener)
    {
        *listener << mhs_gtest_detail::Indented(why, "          ");
        return false;
    }

    // The golden file as read: a description that must populate cleanly and
    // equal `actual`.
    bool Compare(const Mhs* actual, const std::string& content, UpdateMode mode,
                 ::testing::MatchResultListener* listener) const
    {
        Mhs golden;
        const MhsPopulation record =
            MhsPopulation::Populate(StringBase(content.data(), content.size()), &golden, MhsTextForm::Lines);
        if (record.ErrorCount() != 0)
            return Broken(
                "the golden file " + m_path + " does not populate cleanly:" + FileReports(m_path, record) +
                    "\nFix it, or remove it and run the test with KEST_UPDATE_GOLDEN=1 to write it anew.",
                listener);
        if (WarnsUnaccepted(record)) return Broken(WarningsOf(record), listener);
        const std::string why = mhs_gtest_detail::Differences(actual, &golden, kGoldenSides, m_options);
        const bool update = mode == UpdateMode::ALL || mode == UpdateMode::FORCE;
        const std::vector<int> placeholders = update ? PlaceholderLines(content) : std::vector<int>();
        if (!why.empty() && !placeholders.empty())
            return Kept(actual,
                        "does not match the golden file " + m_path + "\n" +
                            WithGoldenPlaces(why, actual, &golden, record, m_path, m_options),
                        "The golden file " + m_path + " " + PlaceholdersMessage(placeholders) + ".",
                        listener);
        if (!why.empty())
            return Differs(actual,
                           "does not match the golden file " + m_path + "\n" +
                               WithGoldenPlaces(why, actual, &golden, record, m_path, m_options),
                           update, mode, listener);
        // A match vouches for the golden file as it stands: without the
        // claim, a later check of this process with another description
        // would rewrite it in an update, both would pass, and the next
        // ordinary run would fail the first.
        ClaimFile(m_path, actual, content, m_options, false);
        std::string trouble;
        if (!RemoveStaleReceived(m_received, actual, trouble))
            return Fail("matches, but " + trouble, listener);
        *listener << "which matches the golden file " << m_path;
        return true;
    }

    // A mismatch, a missing golden file or one with conflict markers: the
    // golden file written when `update` (what the mode asks for here) is
    // allowed, else the received file and the advice.
    bool Differs(const Mhs* actual, const std::string& why, bool update, UpdateMode mode,
                 ::testing::MatchResultListener* listener) const
    {
        const std::string printed = mhs_gtest_detail::ToStd(MhsInclusion::PrintMhs(actual));
        const bool refused = update && mode != UpdateMode::FORCE && UnderCi();
        if (update && !refused) return Update(actual, why, listener);
        std::string claimed = ClaimFile(m_received, actual, printed, m_options);
        if (!claimed.empty()) return Fail(why + "\nThe received file is not written: " + claimed, listener);
        int error = 0;
        const std::string ci = refused ? "\n" + std::string(kUpdateGoldenVariable) + "=" + UpdateValue() +
                                             " is refused under CI: no golden file is written. An update "
                                             "under CI needs KEST_UPDATE_GOLDEN=force."
                                       : std::string();
        if (!WriteFile(m_received, printed, error))
            return Fail(why + ci + "\nCannot write the received file " + m_received + ": " + Reason(error) +
                            "\nTo accept the description, run the test with KEST_UPDATE_GOLDEN=1.",
                        listener);
        return Fail(why + ci + "\nThe description is written to " + m_received +
                        ". To accept it, run the test with " + "KEST_UPDATE_GOLDEN=1, or move " + m_received +
                        " over " + m_path + ".",
                    listener);
    }

    // A mismatch whose golden file an update may not replace: the received
    // file written, as a record of the run, and why the golden file stays.
    bool Kept(const Mhs* actual, const std::string& why, const std::string& kept,
              ::testing::MatchResultListener* listener) const
    {
        const std::string printed = mhs_gtest_detail::ToStd(MhsInclusion::PrintMhs(actual));
        const std::string claimed = ClaimFile(m_received, actual, printed, m_options);
        if (!claimed.empty())
            return Fail(why + "\n" + kept + "\nThe received file is not written: " + claimed, listener);
        int error = 0;
        if (!WriteFile(m_received, printed, error))
            return Fail(why + "\n" + kept + "\nCannot write the received file " + m_received + ": " +
                            Reason(error),
                        listener);
        return Fail(why + "\n" + kept + "\nThe description is written to " + m_received + ".", listener);
    }

    // Writes the golden file, if its text reads back as the description.
    bool Update(const Mhs* actual, const std::string& why, ::testing::MatchResultListener* listener) const
    {
        const std::string text = GoldenText(actual);
        Mhs again;
        const MhsPopulation record =
            MhsPopulation::Populate(StringBase(text.data(), text.size()), &again, MhsTextForm::Lines);
        if (ReadsBackUnclean(record) || !MhsInclusion::Equals(actual, &again))
            return Fail(why +
                            "\nThe golden file is not written: the description's print does not read back as "
                            "the same description" +
                            (ReadsBackUnclean(record) ? FileReports(m_path, record) : std::string()),
                        listener);
        const std::string claimed = ClaimFile(m_path, actual, text, m_options);
        if (!claimed.empty()) return Fail(why + "\nThe golden file is not written: " + claimed, listener);
        int error = 0;
        if (!WriteFile(m_path, text, error))
            return Fail(why + "\nCannot write the golden file " + m_path + ": " + Reason(error), listener);
        std::string trouble;
        if (!RemoveStaleReceived(m_received, actual, trouble))
            return Fail("The golden file " + m_path + " is written, but " + trouble, listener);
        ::testing::Test::RecordProperty("kest_golden_written", m_path);
        std::printf("[  GOLDEN  ] %s written (%s=%s)\n", m_path.c_str(), kUpdateGoldenVariable,
                    UpdateValue().c_str());
        std::fflush(stdout);
        *listener << "which is written to the golden file " << m_path;
        return true;
    }

    // A golden file whose warnings the options do not accept cannot be
    // checked: a warning says that the file reads otherwise than it looks.
    bool WarnsUnaccepted(const MhsPopulation& record) const
    {
        return !record.Warnings().empty() && !m_options.accept_warnings;
    }
    std::string WarningsOf(const MhsPopulation& record) const
    {
        const std::size_t count = record.Warnings().size();
        return "the golden file " + m_path + " populates with " + std::to_string(count) +
               (count == 1 ? " warning:" : " warnings:") + FileReports(m_path, record) +
               "\nFix it, or pass MhsCheckOptions::accept_warnings = true.";
    }

    // A print that reads back with an error or a warning is not written: a
    // golden file that warns would fail the next run.
    static bool ReadsBackUnclean(const MhsPopulation& record)
    {
        return record.ErrorCount() != 0 || !record.Warnings().empty();
    }

    std::string m_path;
    std::string m_received;
    MhsCheckOptions m_options;
    mhs_gtest_detail::CallSite m_at;
};

// Not(MatchesGoldenMhs(path)), found by argument-dependent lookup.
inline ::testing::PolymorphicMatcher<NegatedGoldenMatcher>
Not(const ::testing::PolymorphicMatcher<MatchesGoldenMhsMatcher>& matcher)
{
    return ::testing::MakePolymorphicMatcher(matcher.impl().Negated());
}

} // namespace mhs_golden_detail

// Matcher: EXPECT_THAT(actual, MatchesGoldenMhs("golden/board.mhs")), for a
// `const Mhs&` or a `const Mhs*`. See the top of this header for what it
// reads and writes. A golden file that is missing (without an update),
// cannot be read or does not populate cleanly fails wherever the matcher is
// used, at the line of this call; `at` is that line: leave it out. The
// check cannot be negated: Not(MatchesGoldenMhs(path)), or
// ::testing::Not(...), fails and touches no file.
//
// With options, MatchesGoldenMhs(path, options): a golden file that
// populates with a warning fails unless options.accept_warnings, and
// options.max_shortfalls limits the differences listed. The golden file is
// read in the Lines form whatever options.form says: it is written so.
inline ::testing::PolymorphicMatcher<mhs_golden_detail::MatchesGoldenMhsMatcher>
MatchesGoldenMhs(const std::string& path, const MhsCheckOptions& options = MhsCheckOptions(),
                 mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_golden_detail::MatchesGoldenMhsMatcher(path, options, at));
}

} // namespace KestHardwareTestUtils

namespace testing {
namespace internal {

// ::testing::Not(MatchesGoldenMhs(path)): refused as Not(...) is.
template <>
class NotMatcher<PolymorphicMatcher<::KestHardwareTestUtils::mhs_golden_detail::MatchesGoldenMhsMatcher>> {
public:
    explicit NotMatcher(
        const PolymorphicMatcher<::KestHardwareTestUtils::mhs_golden_detail::MatchesGoldenMhsMatcher>&
            matcher)
        : m_negated(matcher.impl().Negated())
    {
    }

    template <typename T> operator Matcher<T>() const { return MakePolymorphicMatcher(m_negated); } // NOLINT

private:
    ::KestHardwareTestUtils::mhs_golden_detail::NegatedGoldenMatcher m_negated;
};

} // namespace internal
} // namespace testing

#endif // KESTHARDWARETESTUTILS_MHSGOLDEN_H
