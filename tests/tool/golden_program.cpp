// The small test program that the golden-file tests run, each in a folder of
// its own. Golden.Board populates the text of KEST_GOLDEN_TEXT (';' between
// statements; description.txt of the working folder when unset) and expects it to match KEST_GOLDEN_FILE
// (golden/board.mhs unless set), then does the same for KEST_GOLDEN_SECOND_TEXT when set: two checks of one
// file in one test. Golden.Other checks KEST_GOLDEN_OTHER_TEXT against the same file, when set: a second test
// of the same process. Golden.Large checks a description of KEST_GOLDEN_LARGE instances against
// golden/large.mhs, when set. A test whose variable is unset passes without
// a check: a skip would print what CTest takes for a skipped test, when a
// failing tool test prints this program's output.
#include <KestHardwareTestUtils/MhsGolden.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using KestHardware::Mhs;
using KestHardwareTestUtils::MatchesGoldenMhs;
using KestHardwareTestUtils::MhsPopulation;
typedef Port::StringBase<char> StringBase;

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// KEST_GOLDEN_TEXT, or else the description.txt of the working folder, so
// that processes started side by side, each in a folder of its own, can
// check different descriptions against one shared golden file.
std::string Text()
{
    const std::string text = Variable("KEST_GOLDEN_TEXT");
    if (!text.empty()) return text;
    std::string content;
    int error = 0;
    KestHardwareTestUtils::mhs_golden_detail::ReadFile("description.txt", content, error);
    return content;
}

std::string GoldenFile()
{
    const std::string file = Variable("KEST_GOLDEN_FILE");
    return file.empty() ? "golden/board.mhs" : file;
}

void ExpectGolden(const std::string& text, const std::string& file)
{
    Mhs dut;
    ASSERT_EQ(MhsPopulation::Populate(StringBase(text.c_str()), &dut).ErrorCount(), 0);
    EXPECT_THAT(dut, MatchesGoldenMhs(file));
}

TEST(Golden, Board)
{
    if (Text().empty()) return;
    ExpectGolden(Text(), GoldenFile());
    if (!Variable("KEST_GOLDEN_SECOND_TEXT").empty())
        ExpectGolden(Variable("KEST_GOLDEN_SECOND_TEXT"), GoldenFile());
}

TEST(Golden, Other)
{
    if (Variable("KEST_GOLDEN_OTHER_TEXT").empty()) return;
    ExpectGolden(Variable("KEST_GOLDEN_OTHER_TEXT"), GoldenFile());
}

TEST(Golden, Large)
{
    const int count = std::atoi(Variable("KEST_GOLDEN_LARGE").c_str());
    if (count <= 0) return;
    std::string text = "PORT clk = sys_clk, DIR = I";
    for (int i = 0; i < count; ++i)
        text += "; BEGIN kest_cpu; PARAMETER INSTANCE = cpu_" + std::to_string(i) +
                "; PARAMETER C_DATA_WIDTH = 32; PORT clk = sys_clk; PORT irq = irq_" + std::to_string(i) +
                "; END";
    ExpectGolden(text, "golden/large.mhs");
}

} // namespace
