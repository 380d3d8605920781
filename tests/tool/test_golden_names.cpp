// MhsGoldenFiles.h compiles on its own (this file includes it first), and
// the names and markers that the matcher and the golden commands agree on:
// a golden file's received file and back, the temporary file, the update
// modes and the lines of merge-conflict markers.
#include <KestHardwareTestUtils/MhsGoldenFiles.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace golden = KestHardwareTestUtils::mhs_golden_detail;
using golden::UpdateMode;

TEST(GoldenNames, ReceivedFilesAndTheirGoldenFiles)
{
    struct Case {
        const char* golden;
        const char* received;
    };
    // The marker goes before the last dot of the file name, so board.v2.mhs keeps its v2. A dot in
    // a folder name, as in a.b/board, or one that starts the file name, as in .mhs, begins no
    // extension, and the marker then goes at the end.
    const Case cases[] = {
        {"golden/board.mhs", "golden/board.received.mhs"},
        {"board", "board.received"},
        {"a.b/board", "a.b/board.received"},
        {"golden\\board.mhs", "golden\\board.received.mhs"},
        {"golden/board.v2.mhs", "golden/board.v2.received.mhs"},
        {".mhs", ".mhs.received"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(golden::ReceivedPath(c.golden), c.received);
        EXPECT_EQ(golden::GoldenPathOf(c.received), c.golden);
        EXPECT_EQ(golden::GoldenPathOf(c.golden), "") << "a golden file is no received file";
    }
    // An empty result means no received file. The marker counts only in the file name, directly
    // before the extension or at the end, and with a name in front of it. In
    // board.received.mhs.123.tmp the part before the extension is 123.
    for (const char* none : {"golden/board.mhs.123.tmp", "golden/board.received.mhs.123.tmp", "received.mhs",
                             "golden/.received", "golden/board.receivedx.mhs", "x.received/board.mhs"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(golden::GoldenPathOf(none), "");
    }
    // The process id keeps test processes that write one golden file at the same time from sharing
    // a temporary file.
    EXPECT_EQ(golden::TemporaryPath("golden/board.mhs"),
              "golden/board.mhs." + std::to_string(golden::ProcessId()) + ".tmp");
}

TEST(GoldenNames, UpdateModesAreExact)
{
    // The whole value is compared, case and spaces included, and not read as a number: 01 is not
    // 1.
    const std::pair<const char*, UpdateMode> cases[] = {
        {"", UpdateMode::NONE},           {"0", UpdateMode::NONE},        {"false", UpdateMode::NONE},
        {"1", UpdateMode::ALL},           {"all", UpdateMode::ALL},       {"new", UpdateMode::NEW},
        {"force", UpdateMode::FORCE},     {"FORCE", UpdateMode::INVALID}, {"true", UpdateMode::INVALID},
        {"1 ", UpdateMode::INVALID},      {"01", UpdateMode::INVALID},    {"False", UpdateMode::INVALID},
        {"all,new", UpdateMode::INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(golden::UpdateModeOf(c.first), c.second);
    }
    // Null is what getenv gives for an unset variable.
    EXPECT_EQ(golden::UpdateModeOf(nullptr), UpdateMode::NONE);
}

TEST(GoldenNames, ConflictMarkersStartALine)
{
    const std::string text = "PORT a = b\n"
                             "<<<<<<< HEAD\r\n"
                             "  ======= indented, no marker\n"
                             "=======\n"
                             "<<<<<< six only\n"
                             ">>>>>>> theirs";
    EXPECT_EQ(golden::ConflictMarkerLines(text), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(golden::ConflictMarkerLines("PORT a = b\n"), std::vector<int>());
    EXPECT_EQ(
        golden::ConflictMarkersMessage({12, 15, 19}),
        "holds merge conflict markers at lines 12, 15, 19: resolve them, or accept the description anew");
}

TEST(GoldenNames, PlaceholderLines)
{
    EXPECT_EQ(golden::PlaceholderLines(
                  "PORT a = ${any}\nPORT b = $x}\nPORT c = ${\n}\nPORT d = x, S = ${glob:0x*}\n"
                  "PORT e = f # ${any}"),
              (std::vector<int>{1, 5}));
    // Only the first 29 characters, up to the colon, are compared, so the advice after them can be
    // reworded freely.
    EXPECT_EQ(golden::PlaceholdersMessage({4}).compare(0, 29, "holds placeholders at line 4:"), 0);
    EXPECT_EQ(golden::PlaceholderLines("PORT a = b\n"), std::vector<int>());
}

} // namespace
