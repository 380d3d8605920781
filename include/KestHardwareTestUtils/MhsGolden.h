// Golden descriptions for GoogleTest: the expected description of a test
// kept in a file beside it, compared as a description, and accepted anew in
// one command. Header-only, like MhsGTest.h; the test program reads and
// writes the files, the library never does.
//
//   EXPECT_THAT(dut, KestHardwareTestUtils::MatchesGoldenMhs("golden/board.mhs"));
//
// The golden file is read in the Lines form, one statement a line, and
// compared with Equals: the order of instances and entries and the spacing
// never matter. On a match a received file left by an earlier run is
// removed. On a mismatch, or when the golden file does not exist, the test
// fails, the description is written with PrintMhs beside the golden file as
// golden/board.received.mhs, and the message gives the differences ("-" only
// in the description, "+" only in the golden file) and the two ways to
// accept it: running the test with KEST_UPDATE_GOLDEN=1, or moving the
// received file over the golden one. With KEST_UPDATE_GOLDEN=1 a mismatch or
// a missing file writes the golden file instead, and the test passes; the
// golden file is never written otherwise. A relative path is read from the
// working directory.
//
// GoogleTest calls a matcher more than once: EXPECT_THAT asks a failing
// matcher once to decide and again to explain, and AnyOf, AllOf or a mock
// may ask again. Each call that finds a mismatch writes the received file
// anew, the whole file with the same text, so the last write stands and no
// call sees another's half; nothing is appended or numbered per call. An
// update makes the matcher match, so its first call writes the golden file
// and a later one finds it matching.
#ifndef KESTHARDWARETESTUTILS_MHSGOLDEN_H
#define KESTHARDWARETESTUTILS_MHSGOLDEN_H

#include <KestHardwareTestUtils/MhsGTest.h>
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace KestHardwareTestUtils {

// Set to 1, it lets MatchesGoldenMhs write a golden file that differs or is
// missing; any other value, or none, leaves every golden file as it is.
constexpr const char kUpdateGoldenVariable[] = "KEST_UPDATE_GOLDEN";

namespace mhs_golden_detail {

// The first line of a golden file that MatchesGoldenMhs writes. A comment,
// so it reads as nothing; it holds no ';', which would end it.
const char* const kGoldenHeading =
    "# Golden description, written by MatchesGoldenMhs with KEST_UPDATE_GOLDEN=1\n";
const char* const kGoldenSides = "- only in the description, + only in the golden file";

inline bool UpdateAsked()
{
    const char* value = std::getenv(kUpdateGoldenVariable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// "golden/board.mhs" gives "golden/board.received.mhs"; a name without an
// extension has ".received" appended.
inline std::string ReceivedPath(const std::string& golden)
{
    const std::size_t slash = golden.find_last_of("/\\");
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = golden.rfind('.');
    if (dot == std::string::npos || dot <= name) return golden + ".received";
    return golden.substr(0, dot) + ".received" + golden.substr(dot);
}

inline std::string Reason(int error)
{
    return std::strerror(error != 0 ? error : EIO);
}

// Reads the whole file; false with the system's error number when it cannot.
// A folder is refused as one on every platform: opening one succeeds on
// Linux, where the read fails, and is refused as a matter of access on
// Windows.
inline bool ReadFile(const std::string& path, std::string& content, int& error)
{
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = EISDIR;
        return false;
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = errno;
        return false;
    }
    std::vector<char> buffer(1 << 16);
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        content.append(buffer.data(), count);
    error = errno;
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // An editor on Windows may start the file with the UTF-8 mark.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
    return !failed;
}

inline bool WriteFile(const std::string& path, const std::string& content, int& error)
{
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = errno;
        return false;
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    error = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) error = errno;
    return written && closed;
}

// Removes a file that may not be there; false when it is there and stays.
inline bool RemoveIfThere(const std::string& path, int& error)
{
    errno = 0;
    if (std::remove(path.c_str()) == 0 || errno == ENOENT) return true;
    error = errno;
    return false;
}

// Each report of a population as compilers write them.
inline std::string FileReports(const std::string& path, const MhsPopulation& record)
{
    std::string out;
    for (const MhsParseReport& r : record.Reports())
        out += "\n" + path + ":" + std::to_string(r.line) + ":" + std::to_string(r.column) +
               ": error: " + mhs_gtest_detail::ToStd(r.message);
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
                                     mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
        : m_path(path), m_received(ReceivedPath(path)), m_at(at)
    {
    }

    bool MatchAndExplain(const Mhs& actual, ::testing::MatchResultListener* listener) const
    {
        return MatchAndExplain(&actual, listener);
    }
    bool MatchAndExplain(const Mhs* actual, ::testing::MatchResultListener* listener) const
    {
        if (actual == nullptr) return Fail("the description is null", listener);
        std::string content;
        int error = 0;
        if (!ReadFile(m_path, content, error)) {
            if (error != ENOENT)
                return Broken("cannot read the golden file " + m_path + ": " + Reason(error), listener);
            return Missing(actual, "the golden file " + m_path + " does not exist", listener);
        }
        Mhs golden;
        const MhsPopulation record =
            MhsPopulation::Populate(StringBase(content.data(), content.size()), &golden, MhsTextForm::Lines);
        if (record.ErrorCount() != 0)
            return Broken(
                "the golden file " + m_path + " does not populate cleanly:" + FileReports(m_path, record) +
                    "\nFix it, or remove it and run the test with KEST_UPDATE_GOLDEN=1 to write it anew.",
                listener);
        const std::string why =
            mhs_gtest_detail::Differences(actual, &golden, kGoldenSides, MhsCheckOptions());
        if (why.empty()) {
            if (!RemoveIfThere(m_received, error))
                return Fail("matches, but the stale received file " + m_received +
                                " cannot be removed: " + Reason(error),
                            listener);
            *listener << "which matches the golden file " << m_path;
            return true;
        }
        return Differs(actual, "does not match the golden file " + m_path + "\n" + why, listener);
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

    // No golden file: written under an update; else broken, with the
    // received file written and the advice.
    bool Missing(const Mhs* actual, const std::string& why, ::testing::MatchResultListener* listener) const
    {
        if (UpdateAsked()) return Differs(actual, why, listener);
        ::testing::StringMatchResultListener received;
        Differs(actual, why, &received);
        return Reported(received.str(), listener);
    }

    static bool Fail(const std::string& why, ::testing::MatchResultListener* listener)
    {
        *listener << mhs_gtest_detail::Indented(why, "          ");
        return false;
    }

    // A mismatch or a missing golden file: the golden file written when an
    // update is asked for, else the received file and the advice.
    bool Differs(const Mhs* actual, const std::string& why, ::testing::MatchResultListener* listener) const
    {
        const std::string printed = mhs_gtest_detail::ToStd(MhsInclusion::PrintMhs(actual));
        if (UpdateAsked()) return Update(actual, printed, why, listener);
        int error = 0;
        if (!WriteFile(m_received, printed, error))
            return Fail(why + "\nCannot write the received file " + m_received + ": " + Reason(error) +
                            "\nTo accept the description, run the test with KEST_UPDATE_GOLDEN=1.",
                        listener);
        return Fail(why + "\nThe description is written to " + m_received +
                        ". To accept it, run the test with " + "KEST_UPDATE_GOLDEN=1, or move " + m_received +
                        " over " + m_path + ".",
                    listener);
    }

    // Writes the golden file, if its text reads back as the description.
    bool Update(const Mhs* actual, const std::string& printed, const std::string& why,
                ::testing::MatchResultListener* listener) const
    {
        const std::string text = kGoldenHeading + printed;
        Mhs again;
        const MhsPopulation record =
            MhsPopulation::Populate(StringBase(text.data(), text.size()), &again, MhsTextForm::Lines);
        if (record.ErrorCount() != 0 || !MhsInclusion::Equals(actual, &again))
            return Fail(why +
                            "\nThe golden file is not written: the description's print does not read back as "
                            "the same description" +
                            (record.ErrorCount() != 0 ? FileReports(m_path, record) : std::string()),
                        listener);
        int error = 0;
        if (!WriteFile(m_path, text, error))
            return Fail(why + "\nCannot write the golden file " + m_path + ": " + Reason(error), listener);
        if (!RemoveIfThere(m_received, error))
            return Fail("The golden file " + m_path + " is written, but the stale received file " +
                            m_received + " cannot be removed: " + Reason(error),
                        listener);
        ::testing::Test::RecordProperty("kest_golden_written", m_path);
        std::printf("[  GOLDEN  ] %s written (KEST_UPDATE_GOLDEN=1)\n", m_path.c_str());
        std::fflush(stdout);
        *listener << "which is written to the golden file " << m_path;
        return true;
    }

    std::string m_path;
    std::string m_received;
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
inline ::testing::PolymorphicMatcher<mhs_golden_detail::MatchesGoldenMhsMatcher>
MatchesGoldenMhs(const std::string& path, mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_golden_detail::MatchesGoldenMhsMatcher(path, at));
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
