// What reaches the terminal of a value the user set: nothing in it may act on
// the terminal, and nothing long floods it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "printable_text.h"
#include "row_name.h"

namespace {

using win32::PrintableText;

// A row holds the raw bytes and the exact text wanted for them. The input is a std::string, so it
// can carry a NUL: the row "nul" passes a length of 3, since a bare literal would end after the
// 'a'.
struct Shown {
    const char* name;
    std::string text;
    std::string shown;
};

// CTest's listing shows the case's name, not its bytes.
void PrintTo(const Shown& value, std::ostream* out)
{
    *out << value.name;
}

class PrintableTextShows : public ::testing::TestWithParam<Shown> {};

TEST_P(PrintableTextShows, EveryByteThatCouldActOnTheTerminalEscaped)
{
    // Comparing the whole string also shows what stays beside an escaped byte. C2 9B, a C1 control
    // in UTF-8, becomes \xC2\x9B, while C2 A0, the first code point after that range, is kept.
    EXPECT_EQ(PrintableText(GetParam().text), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, PrintableTextShows,
    ::testing::Values(Shown{"plain_path", "/dev/ttyUSB0", "/dev/ttyUSB0"},
                      Shown{"carriage_return", "sim\rOK fake", "sim\\x0DOK fake"},
                      Shown{"escape_sequence", "\x1b[2J", "\\x1B[2J"},
                      Shown{"newline_and_tab", "a\nb\tc", "a\\x0Ab\\x09c"},
                      Shown{"delete", "a\x7f", "a\\x7F"},
                      Shown{"backslash", "a\\x41", "a\\\\x41"},
                      Shown{"utf8_kept", "/tmp/Relais f\xc3\xbcr", "/tmp/Relais f\xc3\xbcr"},
                      Shown{"utf8_c1_csi", "a\xc2\x9b" "2J", "a\\xC2\\x9B2J"},
                      Shown{"raw_c1_csi", "a\x9b" "2J", "a\\x9B2J"},
                      Shown{"utf8_last_c1", "a\xc2\x9f", "a\\xC2\\x9F"},
                      Shown{"utf8_first_after_c1", "a\xc2\xa0", "a\xc2\xa0"},
                      Shown{"cut_utf8", "a\xe2\x82", "a\\xE2\\x82"},
                      Shown{"overlong_slash", "\xc0\xaf", "\\xC0\\xAF"},
                      Shown{"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
                      Shown{"nul", std::string("a\0b", 3), "a\\x00b"}),
    RowName<Shown>);
// clang-format on

TEST(PrintableText, LongValueCutShortWithItsSize)
{
    const std::string shown = PrintableText(std::string(100000, 'x'));
    // The 200 characters kept and the 18 of "... (100000 bytes)" make 218, so the bound leaves a
    // little room for other wording.
    EXPECT_LT(shown.size(), 240u);
    EXPECT_EQ(shown.substr(0, 200), std::string(200, 'x'));
    EXPECT_NE(shown.find("... (100000 bytes)"), std::string::npos) << shown;
}

TEST(PrintableText, ValueOfExactlyTheLimitIsNotCut)
{
    // At exactly 200 bytes the value comes back unchanged, with no size added; a limit compared
    // with >= would fail here.
    EXPECT_EQ(PrintableText(std::string(200, 'y')), std::string(200, 'y'));
}

}  // namespace
