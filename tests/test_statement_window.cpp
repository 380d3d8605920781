// The driver trims each statement in a room of its own, the same buffer for
// every statement of a parse once one is longer than the room inside the
// parser. Statements of lengths on both sides of 1,024, longer ones after
// shorter ones and shorter after longer, quotes and blanks at their edges,
// and a last statement without its ';' must each read whole.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kest_test;

class StatementWindow : public MhsFixture {
protected:
    // The system ports' values, in order.
    static std::vector<std::string> PortValues(const Mhs& mhs)
    {
        std::vector<std::string> values;
        for (const auto* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_PORT))
            values.push_back(static_cast<const Property*>(comp)->GetValueStr().GetString());
        return values;
    }
};

TEST_F(StatementWindow, StatementsAroundTheWindowsEndReadWhole)
{
    // One statement of padding, then ports whose values have the lengths
    // below, so that the statements' ends fall on every side of 1,024 in
    // the text.
    const std::size_t paddings[] = {0,    1,    900,  990,  1000, 1005, 1010, 1013,
                                    1014, 1015, 1016, 1020, 1023, 1024, 2047};
    const std::size_t lengths[] = {1,    7,    1000, 1010, 1011, 1012, 1013, 1014,
                                   1020, 1023, 1024, 1025, 3000, 5,    12,   2500};
    for (const bool last_ended : {true, false}) {
        for (const std::size_t padding : paddings) {
            SCOPED_TRACE("padding " + std::to_string(padding) +
                         (last_ended ? ", last ended" : ", last open"));
            std::string text = "# " + std::string(padding, 'x') + ";";
            std::vector<std::string> expected;
            for (std::size_t i = 0; i < sizeof lengths / sizeof lengths[0]; ++i) {
                std::string value(lengths[i], static_cast<char>('a' + i));
                // A quote read as a blank and blanks at both ends, at the
                // statement's edges.
                text += "  PORT p" + std::to_string(i) + " = \"" + value + "\"  ";
                expected.push_back(value);
                if (last_ended || i + 1 < sizeof lengths / sizeof lengths[0]) text += ";";
            }
            BaseParser::ResetState();
            Mhs mhs;
            EXPECT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase(text.data(), text.size()), &mhs), 0);
            EXPECT_EQ(PortValues(mhs), expected);
            EXPECT_EQ(BaseParser::s_lineno, static_cast<int>(expected.size()) + 1);
        }
    }
}

// A text that is one statement, of every length around 1,024, with no ';'
// after it: the statement ends where the text ends.
TEST_F(StatementWindow, TextOfOneOpenStatement)
{
    for (std::size_t length = 1015; length <= 1030; ++length) {
        SCOPED_TRACE(length);
        const std::string prefix = "PORT p = ";
        const std::string value(length - prefix.size(), 'v');
        const std::string text = prefix + value;
        BaseParser::ResetState();
        Mhs mhs;
        EXPECT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase(text.data(), text.size()), &mhs), 0);
        EXPECT_EQ(PortValues(mhs), std::vector<std::string>{value});
    }
}

} // namespace
