// GDI text as coverage: font descriptions, where the ink lands for each format, and that the
// mask is grey-level antialiased.
#include "toolkit/win32/GdiTextRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Renders text into coverage masks and judges the result by the bounds and number of inked pixels
// instead of comparing images, so the tests do not depend on exact glyph shapes. Font builds a
// description, the rasterizer turns it and a box into a mask, and Measure reduces that mask to an
// Ink for the checks. Further tests look at the font description itself, the reuse of font
// handles, and boxes that are empty, negative or too large.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;  // half-open bounds of coverage > 0
    int pixels = 0;
    int grey = 0;  // pixels with coverage strictly between 0 and 255
};

Ink Measure(const CoverageMask& m)
{
    // The bounds start inside out, left and top at the mask's size and right and bottom at 0, so
    // the first inked pixel sets all four. A mask without ink keeps left at the width and right at
    // 0, which is why checks also look at the pixel count.
    Ink ink{m.width, m.height, 0, 0, 0, 0};
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            // Rows follow one another without padding. The cast makes the multiplication run in
            // size_t.
            const uint8_t a = m.alpha[static_cast<size_t>(y) * m.width + x];
            if (a == 0) continue;
            ++ink.pixels;
            if (a < 255) ++ink.grey;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            // The bound is half-open: a single pixel at x = 5 gives left 5 and right 6, a width of
            // 1.
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

TFontInfoUI Font(int size, bool bold = false, bool underline = false)
{
    TFontInfoUI f;
    f.sFontName = L"Arial";
    f.iSize = size;
    f.bBold = bold;
    f.bUnderline = underline;
    return f;
}

TEST(GdiTextRasterizer, FontDescriptionFollowsTheFontTable)
{
    struct Case {
        TFontInfoUI font;
        // A negative lfHeight asks GDI for a character height, a positive one for a cell height
        // that includes internal leading; size 12 therefore becomes -12.
        LONG height, weight;
        BYTE underline;
    } cases[] = {
        {Font(12), -12, FW_NORMAL, FALSE},
        {Font(18, true), -18, FW_BOLD, FALSE},
        {Font(14, false, true), -14, FW_NORMAL, TRUE},
    };
    for (const Case& c : cases) {
        LOGFONTW lf = GdiTextRasterizer::MakeLogFont(c.font);
        EXPECT_STREQ(lf.lfFaceName, L"Arial");
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfUnderline, c.underline);
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
        // ClearType would give separate coverage for red, green and blue, while the mask has room
        // for one value per pixel.
        EXPECT_NE(lf.lfQuality, CLEARTYPE_QUALITY);
    }
    // A face longer than LOGFONT holds is cut, not overrun.
    TFontInfoUI longFace = Font(12);
    longFace.sFontName = std::wstring(40, L'x');
    LOGFONTW lf = GdiTextRasterizer::MakeLogFont(longFace);
    // LOGFONT holds 32 characters including the terminator, so 31 of the 40 remain.
    EXPECT_EQ(std::wstring(lf.lfFaceName), std::wstring(31, L'x'));
}

TEST(GdiTextRasterizer, FontsAreCachedPerEntry)
{
    GdiTextRasterizer text;
    HFONT a = text.GetFont(Font(12));
    EXPECT_NE(a, nullptr);
    // This call passes a newly built description, so an equal handle shows that the lookup goes by
    // the font's values and not by the object's address.
    EXPECT_EQ(text.GetFont(Font(12)), a);
    EXPECT_NE(text.GetFont(Font(12, true)), a);
    EXPECT_NE(text.GetFont(Font(13)), a);
}

TEST(GdiTextRasterizer, InkLandsWhereTheFormatPutsIt)
{
    const Size box{200, 40};
    struct Case {
        const wchar_t* text;
        unsigned format;
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture; the limits in them are
        // written out for the 200 x 40 box, such as 100 for its horizontal centre.
        bool (*check)(const Ink&);
    } cases[] = {
        {L"Hello", DT_SINGLELINE | DT_VCENTER, "left",
         [](const Ink& i) { return i.pixels > 0 && i.left < 6 && i.right < 120; }},
        {L"Hello", DT_SINGLELINE | DT_VCENTER | DT_CENTER, "centre",
         [](const Ink& i) { return i.pixels > 0 && std::abs((i.left + i.right) / 2 - 100) <= 3; }},
        {L"Hello", DT_SINGLELINE | DT_VCENTER | DT_RIGHT, "right",
         [](const Ink& i) { return i.pixels > 0 && i.right > 192 && i.left > 80; }},
        {L"Hello", DT_SINGLELINE | DT_VCENTER, "vertically centred",
         [](const Ink& i) { return i.top > 8 && i.bottom < 32; }},
        {L"Hello", DT_WORDBREAK, "top", [](const Ink& i) { return i.pixels > 0 && i.top < 8; }},
        {L"&", DT_SINGLELINE, "an ampersand is drawn, never taken as a prefix",
         [](const Ink& i) { return i.pixels > 0; }},
        {L"", DT_SINGLELINE, "empty text", [](const Ink& i) { return i.pixels == 0; }},
        {L"aaaa bbbb cccc dddd", DT_WORDBREAK, "wrapping adds lines",
         [](const Ink& i) { return i.bottom - i.top > 20; }},
        {L"aaaa bbbb cccc dddd", DT_SINGLELINE, "one line without wrapping",
         [](const Ink& i) { return i.bottom - i.top < 16; }},
    };
    GdiTextRasterizer text;
    for (const Case& c : cases) {
        CoverageMask mask;
        // The 19-character text gets a box 60 wide when wrapping is on, which forces it to break.
        // "Hello", with 5 characters, keeps the large box even with DT_WORDBREAK, and so does the
        // long text without wrapping.
        const Size cbox = (c.format & DT_WORDBREAK) && wcslen(c.text) > 10 ? Size{60, 80} : box;
        text.RasterizeText(c.text, Font(14), cbox, c.format, mask);
        ASSERT_EQ(mask.width, cbox.cx);
        ASSERT_EQ(mask.height, cbox.cy);
        ASSERT_EQ(mask.alpha.size(), static_cast<size_t>(cbox.cx * cbox.cy));
        const Ink ink = Measure(mask);
        EXPECT_TRUE(c.check(ink)) << c.what << ": ink " << ink.left << "," << ink.top << "-" << ink.right << ","
                                  << ink.bottom << " pixels " << ink.pixels;
    }
}

TEST(GdiTextRasterizer, FontPropertiesChangeTheInk)
{
    GdiTextRasterizer text;
    auto InkOf = [&](const TFontInfoUI& f) {
        CoverageMask mask;
        text.RasterizeText(L"Hello", f, Size{200, 60}, DT_SINGLELINE | DT_VCENTER, mask);
        return Measure(mask);
    };
    const Ink normal = InkOf(Font(14));
    const Ink big = InkOf(Font(28));
    const Ink bold = InkOf(Font(14, true));
    const Ink underline = InkOf(Font(14, false, true));
    // Doubling the size need not double the inked height exactly after rounding to pixels, so one
    // and a half times is the bound: 10 rows would have to grow to more than 15.
    EXPECT_GT(big.bottom - big.top, (normal.bottom - normal.top) * 3 / 2);
    EXPECT_GT(bold.pixels, normal.pixels);
    EXPECT_GE(underline.bottom, normal.bottom);
    EXPECT_GT(underline.pixels, normal.pixels);
    // Grey antialiasing: edges carry partial coverage.
    EXPECT_GT(normal.grey, 0);
}

TEST(GdiTextRasterizer, TextIsCutAtTheBox)
{
    GdiTextRasterizer text;
    struct Case {
        // A negative side counts as 0, so {-5, 10} gives a mask 0 wide, 10 high and without bytes.
        // {3, 3} is far too small for the text but still gets its full 9 bytes.
        Size box;
    } cases[] = {{{0, 0}}, {{0, 20}}, {{20, 0}}, {{-5, 10}}, {{3, 3}}};
    for (const Case& c : cases) {
        CoverageMask mask;
        text.RasterizeText(L"Hello world", Font(14), c.box, DT_SINGLELINE, mask);
        EXPECT_EQ(mask.width, std::max(c.box.cx, 0));
        EXPECT_EQ(mask.height, std::max(c.box.cy, 0));
        EXPECT_EQ(mask.alpha.size(), static_cast<size_t>(mask.width * mask.height));
    }
}

TEST(GdiTextRasterizer, WithoutAFaceTheSystemFaceStays)
{
    // The default font of a window whose layouts declare none has no face name.
    LOGFONTW system{};
    ASSERT_NE(::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(system), &system), 0);
    ASSERT_NE(system.lfFaceName[0], L'\0');
    TFontInfoUI none;
    LOGFONTW lf = GdiTextRasterizer::MakeLogFont(none);
    EXPECT_STREQ(lf.lfFaceName, system.lfFaceName);
    // Just the face is taken from the system font; the height expected here does not depend on the
    // one in that font.
    EXPECT_EQ(lf.lfHeight, -12);
    GdiTextRasterizer text;
    CoverageMask mask;
    text.RasterizeText(L"Hello", none, {60, 20}, UITEXT_SINGLELINE | UITEXT_VCENTER, mask);
    EXPECT_GT(Measure(mask).pixels, 0);
}

TEST(GdiTextRasterizer, BoxesTooLargeToHoldGiveAnEmptyMask)
{
    // 65536 x 65537 pixels wrap to 65536 bytes in 32 bits; no mask of either size comes back.
    struct Case {
        Size box;
        // The second box has 4294967294 pixels, which wraps to -2 in a signed 32-bit product. The
        // last box is ordinary and shows that the limit does not reject everything.
        bool empty;
    } cases[] = {{{65536, 65537}, true}, {{2147483647, 2}, true}, {{40, 10}, false}};
    GdiTextRasterizer text;
    for (const Case& c : cases) {
        CoverageMask mask;
        text.RasterizeText(L"Hello", Font(12), c.box, UITEXT_SINGLELINE, mask);
        // Here both sides must be 0, unlike a box with one empty side, which keeps the length of
        // the other.
        EXPECT_EQ(mask.width == 0 && mask.height == 0 && mask.alpha.empty(), c.empty) << c.box.cx << "x" << c.box.cy;
        EXPECT_EQ(mask.alpha.size(), static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    }
}

}  // namespace
