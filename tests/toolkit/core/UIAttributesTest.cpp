// The attribute value grammar: numbers, colours, flags and `pos`.
#include "toolkit/core/UIAttributes.h"

#include <gtest/gtest.h>

// Runs the attribute parsers over tables of wide strings, one table per grammar, and compares what
// comes back with literals. The rows don't depend on each other, and a failed one prints its text
// and lets the loop go on. Malformed rows expect a value, not an error: "#12zz" gives the number
// read up to the first character that doesn't fit, and "zz" gives zero.
TEST(UIAttributes, Colours)
{
    struct Case {
        const wchar_t* text;
        uint32_t expected;
    } cases[] = {
        {L"#FFE44B25", 0xFFE44B25},
        {L"FFE44B25", 0xFFE44B25},
        {L"  #FF333333", 0xFF333333},
        {L"\t#ff666666", 0xFF666666},
        {L"#00FFFFFF", 0x00FFFFFF},
        {L"#FFFFFFFFFF", 0xFFFFFFFF},  // too many digits saturate
        {L"#12zz", 0x12},
        {L"", 0},
        {L"#", 0},
        {L"zz", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColor(c.text).argb, c.expected) << testing::PrintToString(std::wstring(c.text));
}

// The third and fourth numbers are right and bottom edges, so the size is their distance from x
// and y: "10,20,40,60" gives 40 - 10 = 30 and 60 - 20 = 40. Missing numbers count as 0, and a
// negative size becomes -1.
TEST(UIAttributes, Pos)
{
    struct Case {
        const wchar_t* text;
        Point xy;
        int cx;
        int cy;
    } cases[] = {
        {L"40,35", {40, 35}, -1, -1},  // size part 0 - x is negative: ignored
        {L"0,40", {0, 40}, 0, -1},     // a zero coordinate gives a zero size
        {L"0,0", {0, 0}, 0, 0},
        {L"10,20,40,60", {10, 20}, 30, 40},
        {L"10,20,5,60", {10, 20}, -1, 40},
        {L"5", {5, 0}, -1, 0},
        {L"", {0, 0}, 0, 0},
        {L"1;2;3;4", {1, 2}, 2, 2},  // any single separator
        {L"1,,3", {1, 0}, 2, 0},     // an empty number reads as 0
        {L"-5,-5", {-5, -5}, 5, 5},
    };
    for (const Case& c : cases) {
        TPosAttributeUI pos = ParsePos(c.text);
        EXPECT_EQ(pos.xy, c.xy) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(pos.cx, c.cx) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(pos.cy, c.cy) << testing::PrintToString(std::wstring(c.text));
    }
}

// Neither parser trims, so a blank on either side makes both false; they differ only in letter
// case.
TEST(UIAttributes, Flags)
{
    struct Case {
        const wchar_t* text;
        bool exact;
        bool noCase;
    } cases[] = {
        {L"true", true, true},    {L"TRUE", false, true},   {L"True", false, true}, {L"false", false, false},
        {L" true", false, false}, {L"true ", false, false}, {L"", false, false},    {L"1", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseExactTrue(c.text), c.exact) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(ParseTrueNoCase(c.text), c.noCase) << testing::PrintToString(std::wstring(c.text));
    }
}

// Leading blanks and a sign are accepted, reading stops at the first non-digit, and a number too
// large for int stops at 2147483647.
TEST(UIAttributes, Integers)
{
    struct Case {
        const wchar_t* text;
        int expected;
    } cases[] = {{L"92", 92},   {L" 12", 12}, {L"-1", -1}, {L"+7", 7},
                 {L"12px", 12}, {L"x", 0},    {L"", 0},    {L"99999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << testing::PrintToString(std::wstring(c.text));
}
