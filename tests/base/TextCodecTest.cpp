// UTF-8 conversion both ways, with every kind of ill-formed input, and ASCII case-blind comparison.
#include "base/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs tables of input and expected result through Utf8ToWide, WideToUtf8 and EqualsNoCaseAscii,
// naming the failing row with SCOPED_TRACE. kBad is a single U+FFFD, the replacement expected for
// ill-formed UTF-8, so the number of them in a row pins how many bytes one replacement covers. The
// encoding rows also run backwards through the decoder where the text survives the trip.
const std::wstring kBad(1, wchar_t(0xFFFD));

TEST(TextCodecTest, DecodesUtf8AndReplacesBadSequences)
{
    struct Case {
        const char* what;
        // A string with its own length, not a char pointer, so that the embedded NUL row keeps all
        // three of its characters.
        std::string utf8;
        std::wstring wide;
    };
    // A valid start that is cut short gives one replacement as a whole: F0 9F 98 becomes one. A
    // byte that cannot begin or continue a sequence gives its own: 80 may not follow E0, so E0 80
    // AF becomes three.
    const Case cases[] = {
        {"ASCII", "uninstall.png", L"uninstall.png"},
        {"empty", "", L""},
        {"two bytes", "caf\xC3\xA9", L"caf\u00E9"},
        {"three bytes", "\xE5\x8D\xB8\xE8\xBD\xBD", L"\u5378\u8F7D"},
        {"four bytes", "\xF0\x9F\x98\x80!", L"\U0001F600!"},
        {"highest code point", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
        {"embedded NUL", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"stray continuation",
         "a\x80"
         "b",
         L"a" + kBad + L"b"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", kBad + kBad + kBad + kBad},
        {"overlong two bytes", "\xC0\xAF", kBad + kBad},
        {"overlong three bytes", "\xE0\x80\xAF", kBad + kBad + kBad},
        {"surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
        {"cut short at the end", "ab\xE5\x8D", L"ab" + kBad},
        {"cut short by ASCII", "\xE5\x8Dx", kBad + L"x"},
        {"four bytes cut after three", "\xF0\x9F\x98", kBad},
        {"lone lead at the end", "\xC3", kBad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    }
}

TEST(TextCodecTest, EncodesWideTextAsUtf8)
{
    struct Case {
        const char* what;
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {"ASCII", L"MainFrameWindow.xml", "MainFrameWindow.xml"},
        {"Chinese", L"\u52A0\u8F7D\u8D44\u6E90\u6587\u4EF6\u5931\u8D25",
         "\xE5\x8A\xA0\xE8\xBD\xBD\xE8\xB5\x84\xE6\xBA\x90\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB1\xE8\xB4\xA5"},
        {"beyond the BMP", L"\U0001F600", "\xF0\x9F\x98\x80"},
        {"two-byte range", L"\u00E9\u07FF", "\xC3\xA9\xDF\xBF"},
        {"lone high surrogate", std::wstring(1, wchar_t(0xD800)) + L"a",
         "\xEF\xBF\xBD"
         "a"},
        {"lone low surrogate", std::wstring(1, wchar_t(0xDC00)), "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
        // Rows that expect EF BF BD started from a lone surrogate. Decoding yields U+FFFD, not
        // that surrogate, so they cannot make the round trip.
        if (c.utf8.find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
        }
    }
}

TEST(TextCodecTest, ComparesIgnoringOnlyAsciiCase)
{
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    // The pairs beside the letters guard both ends of the range: @ and ` sit just before A and a,
    // [ and { just after Z and z.
    const Case cases[] = {
        {"couponbk.png", "COUPONBK.PNG", true},
        {"Window", "window", true},
        {"", "", true},
        {"a", "b", false},
        {"ab", "a", false},
        {"[", "{", false},  // 0x5B and 0x7B are one case bit apart but no letters
        {"@", "`", false},
        {"\xC4", "\xE4", false},  // no folding beyond ASCII
        {"a_1", "A_1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(EqualsNoCaseAscii(c.a, c.b), c.equal);
        // Widens char by char without decoding. Where char is signed, \xC4 becomes 0xFFC4 and not
        // U+00C4, which is why the real letters are compared separately after the loop.
        const std::wstring wa(c.a.begin(), c.a.end());
        const std::wstring wb(c.b.begin(), c.b.end());
        EXPECT_EQ(EqualsNoCaseAscii(std::wstring_view(wa), std::wstring_view(wb)), c.equal);
    }
    EXPECT_FALSE(EqualsNoCaseAscii(std::wstring_view(L"\u00C4"), std::wstring_view(L"\u00E4")));
}

}  // namespace
