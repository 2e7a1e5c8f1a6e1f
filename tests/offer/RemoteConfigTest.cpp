// The configuration text rules: which lines count and how the two values are read.
#include "offer/RemoteConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// One configuration text and the two values that must stand after it is applied. They are the end
// state, not what the text says: where a text leaves a value alone, the row repeats the value it
// started from.
struct ConfigCase {
    const char* name;
    std::string body;  // may hold NUL bytes; parsed as the C text it starts with
    bool showCoupon;
    float price;
};

// A literal with its embedded NUL bytes.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    // N also counts the NUL that the compiler puts after a literal, so N - 1 drops that one and
    // keeps those written inside. For "a\0b" N is 4 and the string holds 3 characters. Built from
    // the pointer alone, it would stop at the first NUL and the rows about NUL bytes would test
    // nothing.
    return std::string(text, N - 1);
}

// Expected on two routes: 1e999 is already beyond a double, while 1e300 fits a double and
// overflows only when narrowed to float.
const float kInfinity = std::numeric_limits<float>::infinity();

// Each row starts from one of two settings, off (the program's defaults) or on, so that both
// "left alone" and "cleared" are visible.
struct Defaults {
    bool showCoupon;
    float price;
};
// For rows in which an entry must set something, or must be ignored although it would have set it.
const Defaults kOff = {false, 0.0f};
// For rows in which a value must be cleared or left alone. The price is not zero, so a price read
// as 0 differs from one never written: "uninstprice=abc" must give 0, while a text with only line
// ends must leave 7.5.
const Defaults kOn = {true, 7.5f};

// A case with its starting values. Choose a start that differs from what a wrong reading would
// leave behind, or the row passes without proving anything.
struct Row {
    ConfigCase c;
    Defaults start;
};

// Two rows worth tracing. In "value keeps everything after the first =", " 6=7" reads as 6 and
// stops at the second "=", while "showcoupon==1" has the value "=1", which starts with no digit,
// reads as 0 and clears the switch. In "NUL inside a line" the literal is split because "\00"
// would be a single octal escape and the 0 after the NUL would be lost.
const Row kRows[] = {
    // Section markers.
    {{"plain section", "[config]\nshowcoupon=1\nuninstprice=19.9\n[configEnd]\n", true, 19.9f}, kOff},
    {{"markers and keys in any case", "[CONFIG]\nShowCoupon=1\nUNINSTPRICE=3.5\n[CoNfIgEnD]\n", true, 3.5f}, kOff},
    {{"no section at all", "showcoupon=1\nuninstprice=19.9\n", false, 0.0f}, kOff},
    {{"entries before the section are ignored", "showcoupon=1\n[config]\nuninstprice=2\n", false, 2.0f}, kOff},
    {{"entries after the end are ignored", "[config]\nuninstprice=2\n[configEnd]\nshowcoupon=1\n", false, 2.0f}, kOff},
    {{"no end marker runs to the end", "[config]\nuninstprice=2\n\n\nshowcoupon=1", true, 2.0f}, kOff},
    {{"reopened section",
      "[config]\n[configEnd]\nshowcoupon=1\n[config]\nuninstprice=4\n[configEnd]\n[config]\nshowcoupon=1\n", true,
      4.0f},
     kOff},
    {{"marker must be the whole line", "[config] x\nshowcoupon=1\n[config]\n[configEnd]x\nuninstprice=1\n", false,
      1.0f},
     kOff},
    {{"marker with surrounding blanks", "  \t[config] \r\nshowcoupon=1\n \t[configEnd]\t\nuninstprice=1\n", true, 0.0f},
     kOff},
    {{"end marker before any section", "[configEnd]\nshowcoupon=1\n", false, 0.0f}, kOff},
    {{"empty body", "", true, 7.5f}, kOn},
    {{"only line ends", "\n\n\r\n\n", true, 7.5f}, kOn},
    // Line ends and blanks.
    {{"CR LF line ends", "[config]\r\nshowcoupon=1\r\nuninstprice=19.9\r\n[configEnd]\r\n", true, 19.9f}, kOff},
    {{"blank before = makes the key unknown", "[config]\nshowcoupon =1\nuninstprice =5\n", false, 0.0f}, kOff},
    {{"blank after = is fine", "[config]\nshowcoupon= 1\nuninstprice=\t 5.25\n", true, 5.25f}, kOff},
    {{"leading blanks of the line are trimmed", "[config]\n   showcoupon=1\n\tuninstprice=5\n", true, 5.0f}, kOff},
    {{"line without = is ignored", "[config]\nshowcoupon\nuninstprice 5\nshowcoupon=1\n", true, 0.0f}, kOff},
    {{"key is the text before the first =", "[config]\nshowcoupon=1=0\nuninstprice==5\n", true, 0.0f}, kOn},
    {{"unknown keys change nothing", "[config]\nshowcoupons=0\nprice=1\n=1\n", true, 7.5f}, kOn},
    // showcoupon readings.
    {{"showcoupon 2 sets", "[config]\nshowcoupon=2\n", true, 0.0f}, kOff},
    {{"showcoupon -1 sets", "[config]\nshowcoupon=-1\n", true, 0.0f}, kOff},
    {{"showcoupon +3 sets", "[config]\nshowcoupon=+3\n", true, 0.0f}, kOff},
    {{"showcoupon 0 clears", "[config]\nshowcoupon=0\n", false, 7.5f}, kOn},
    {{"showcoupon letters clear", "[config]\nshowcoupon=yes\n", false, 7.5f}, kOn},
    {{"showcoupon empty clears", "[config]\nshowcoupon=\n", false, 7.5f}, kOn},
    {{"showcoupon digits then letters", "[config]\nshowcoupon=1abc\n", true, 0.0f}, kOff},
    {{"showcoupon huge stays on", "[config]\nshowcoupon=99999999999999999999999999\n", true, 0.0f}, kOff},
    {{"showcoupon huge negative stays on", "[config]\nshowcoupon=-99999999999999999999999999\n", true, 0.0f}, kOff},
    {{"showcoupon 00 clears", "[config]\nshowcoupon=00\n", false, 7.5f}, kOn},
    {{"showcoupon sign alone clears", "[config]\nshowcoupon=-\n", false, 7.5f}, kOn},
    {{"showcoupon decimal reads its integer part", "[config]\nshowcoupon=0.9\n", false, 7.5f}, kOn},
    // uninstprice readings.
    {{"price 19.9 is the float 19.9", "[config]\nuninstprice=19.9\n", false, 19.9f}, kOff},
    {{"price integer", "[config]\nuninstprice=20\n", false, 20.0f}, kOff},
    {{"price followed by letters", "[config]\nuninstprice=12.5yuan\n", false, 12.5f}, kOff},
    {{"price without digits is 0", "[config]\nuninstprice=abc\n", true, 0.0f}, kOn},
    {{"price empty is 0", "[config]\nuninstprice=\n", true, 0.0f}, kOn},
    {{"price dot alone is 0", "[config]\nuninstprice=.\n", true, 0.0f}, kOn},
    {{"price negative stored unchanged", "[config]\nuninstprice=-3.25\n", false, -3.25f}, kOff},
    {{"price with plus sign", "[config]\nuninstprice=+8\n", false, 8.0f}, kOff},
    {{"price leading dot", "[config]\nuninstprice=.5\n", false, 0.5f}, kOff},
    {{"price trailing dot", "[config]\nuninstprice=7.\n", false, 7.0f}, kOff},
    {{"price exponent", "[config]\nuninstprice=1.5e2\n", false, 150.0f}, kOff},
    {{"price negative exponent", "[config]\nuninstprice=25E-1\n", false, 2.5f}, kOff},
    {{"price exponent without digits stops", "[config]\nuninstprice=3e\n", false, 3.0f}, kOff},
    {{"price exponent sign without digits stops", "[config]\nuninstprice=3e+x\n", false, 3.0f}, kOff},
    {{"price comma is not a separator", "[config]\nuninstprice=19,9\n", false, 19.0f}, kOff},
    {{"price too large is infinite", "[config]\nuninstprice=1e999\n", false, kInfinity}, kOff},
    {{"price too large for float only", "[config]\nuninstprice=1e300\n", false, kInfinity}, kOff},
    {{"price too small is 0", "[config]\nuninstprice=1e-999\n", true, 0.0f}, kOn},
    {{"price hex is not read", "[config]\nuninstprice=0x10\n", true, 0.0f}, kOn},
    {{"price inf text is not a number", "[config]\nuninstprice=inf\n", true, 0.0f}, kOn},
    // Values that hold "=".
    {{"value keeps everything after the first =", "[config]\nuninstprice= 6=7\nshowcoupon==1\n", false, 6.0f}, kOn},
    // Order.
    {{"later entry wins", "[config]\nshowcoupon=1\nshowcoupon=0\nuninstprice=1\nuninstprice=2\n", false, 2.0f}, kOff},
    {{"later entry wins across sections", "[config]\nshowcoupon=0\n[configEnd]\n[config]\nshowcoupon=1\n[configEnd]\n",
      true, 0.0f},
     kOff},
    // NUL ends the text.
    {{"NUL ends the text", Bytes("[config]\nuninstprice=3\n\0showcoupon=1\n"), false, 3.0f}, kOff},
    {{"NUL inside a line",
      Bytes("[config]\nshowcoupon=1\0"
            "0\nuninstprice=3\n"),
      true, 0.0f},
     kOff},
};

// Every row runs on its own copies of the starting values, so no row depends on the one before it
// and rows may be added or moved freely.
TEST(RemoteConfigText, AppliesEntriesAsTabled)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.c.name);
        bool showCoupon = row.start.showCoupon;
        float price = row.start.price;
        // c_str() passes only a pointer, so the length of the body is lost and the text ends at
        // its first NUL, even where the string holds more.
        ApplyConfigText(row.c.body.c_str(), showCoupon, price);
        EXPECT_EQ(showCoupon, row.c.showCoupon);
        // Exact float equality: the value must be the double reading narrowed to float.
        EXPECT_EQ(price, row.c.price);
    }
}

// A null text counts as no configuration at all. Both values start away from false and 0, so that
// resetting them would show.
TEST(RemoteConfigText, NullBodyChangesNothing)
{
    bool showCoupon = true;
    float price = 7.5f;
    ApplyConfigText(nullptr, showCoupon, price);
    EXPECT_TRUE(showCoupon);
    EXPECT_EQ(price, 7.5f);
}

// Trim works in place and hands back the same string. Blanks between other characters stay, and a
// text of nothing but blanks becomes empty.
TEST(RemoteConfigText, TrimRemovesTheFourCharactersAtBothEnds)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},        {"abc", "abc"},         {" \t\r\nabc", "abc"}, {"abc\r\n \t", "abc"}, {"\r a b \t", "a b"},
        {" \t\r\n", ""}, {"\vabc\f", "\vabc\f"},  // only space, LF, CR and TAB count
        {"x", "x"},      {"  =  ", "="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A copy, because Trim changes its argument and the table holds literals.
        std::string text = c.input;
        std::string& result = Trim(text);
        // Compares addresses, not contents: the result must be the argument itself, not a trimmed
        // copy.
        EXPECT_EQ(&result, &text);
        EXPECT_EQ(text, c.expected);
    }
}

// Numbers out of range stop at the limits of long instead of wrapping. The switch depends on this,
// since a wrapped value could come out as 0 and turn it off.
TEST(RemoteConfigText, IntegerReadingSaturates)
{
    struct Case {
        const char* text;
        long expected;
    };
    // Blanks before the number are skipped, here including \v and \f, which Trim leaves in place.
    // Reading ends at the first character that does not fit: "  -17x" gives -17, and "- 5" gives 0
    // because a blank follows the sign. The twenty nines exceed even a 64-bit long, so those rows
    // hold whatever its width.
    const Case cases[] = {
        {"42", 42},
        {"  -17x", -17},
        {"\v\f+5", 5},
        {"", 0},
        {"- 5", 0},
        {"99999999999999999999", std::numeric_limits<long>::max()},
        {"-99999999999999999999", std::numeric_limits<long>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadConfigInteger(c.text), c.expected);
    }
}

}  // namespace
