// The manual page is written by hand beside the tool; these keep it true to
// what the tool says of itself.
#include "ToolFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

using namespace kest_test;

// The page as man shows it, near enough to find words in: the escaped
// hyphens and the font changes undone.
std::string PageText()
{
    std::string page = ReadFile(KEST_MAN_PAGE);
    page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(page, std::regex(R"(\\-)"), "-");
}

// Every option spelled out in `text`: -x and --word, where a word starts.
std::set<std::string> OptionsIn(const std::string& text)
{
    std::set<std::string> options;
    const std::regex option(R"((^|[\s,\[(])(--[a-z][a-z-]*[a-z]|-[a-zA-Z])(?![a-zA-Z-]))");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        options.insert((*it)[2]);
    return options;
}

TEST_F(Tool, ManPageNamesTheOptionsOfTheHelp)
{
    const Result help = Run({"--help"});
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> in_help = OptionsIn(FromNative(help.out));
    const std::set<std::string> in_page = OptionsIn(PageText());
    // A handful at least, or the pattern itself has broken.
    EXPECT_GE(in_help.size(), 8u) << ::testing::PrintToString(in_help);
    EXPECT_EQ(in_page, in_help);
}

TEST_F(Tool, ManPageHasTheToolsVersionAndItsSections)
{
    const Result version = Run({"--version"});
    ASSERT_EQ(version.status, 0);
    const std::string said = FromNative(version.out);
    const std::string number = said.substr(said.rfind(' ') + 1, said.size() - said.rfind(' ') - 2);
    const std::string page = PageText();
    std::smatch title;
    ASSERT_TRUE(
        std::regex_search(page, title, std::regex(R"re(\n\.TH KEST-MHS 1 "[0-9-]+" "kest-mhs ([^"]+)")re")));
    EXPECT_EQ(title[1], number);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"})
        EXPECT_NE(page.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
}

} // namespace
