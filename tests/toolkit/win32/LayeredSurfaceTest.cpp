// The off-screen image: sizes, the view over the DIB section, and painting it onto a DC.
#include "toolkit/win32/LayeredSurface.h"

#include <gtest/gtest.h>

namespace {

// Checks the image from both ends: the view handed out after a resize, and the pixels that arrive
// when part of the image is painted onto another DC. The second test fills the view with a colour
// that depends on the position, so a shifted or flipped copy shows up in the pixels read back.
TEST(LayeredSurface, ResizeGivesATopDownViewOfThatSize)
{
    struct Case {
        Size size;
        bool ok;
    } cases[] = {{{1, 1}, true}, {{730, 500}, true}, {{0, 10}, false}, {{10, 0}, false}, {{-3, 4}, false}};
    for (const Case& c : cases) {
        LayeredSurface s;
        EXPECT_EQ(s.Resize(c.size), c.ok);
        const PixelBufferView v = s.View();
        if (c.ok) {
            EXPECT_EQ(v.width, c.size.cx);
            EXPECT_EQ(v.height, c.size.cy);
            // The stride counts pixels, not bytes: 730 for a width of 730.
            EXPECT_EQ(v.stride, c.size.cx);
            ASSERT_NE(v.pixels, nullptr);
            EXPECT_EQ(v.At(c.size.cx - 1, c.size.cy - 1), 0u);  // last pixel reachable, zero
        } else {
            EXPECT_EQ(v.pixels, nullptr);
            EXPECT_EQ(s.GetSize(), (Size{0, 0}));
        }
    }
}

TEST(LayeredSurface, PaintToCopiesTheAreaAtItsPlace)
{
    LayeredSurface s;
    ASSERT_TRUE(s.Resize({8, 6}));
    const PixelBufferView v = s.View();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) v.At(x, y) = MakePremultiplied(255, uint8_t(x * 20), uint8_t(y * 30), 7);

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // A new memory DC holds a 1 x 1 monochrome bitmap, so the target is made compatible with the
    // screen to keep colours.
    HBITMAP target = ::CreateCompatibleBitmap(screen, 8, 6);
    HGDIOBJ old = ::SelectObject(dc, target);
    RECT all{0, 0, 8, 6};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // Right and bottom are exclusive, so columns 2 to 4 and rows 1 to 3 are painted. Pixel (4, 3)
    // must show red 4 * 20 = 80 and green 3 * 30 = 90, while (5, 3) and (2, 4) stay black.
    s.PaintTo(dc, RECT{2, 1, 5, 4});
    struct Probe {
        int x, y;
        COLORREF expected;
    } probes[] = {
        {2, 1, RGB(40, 30, 7)}, {4, 3, RGB(80, 90, 7)}, {1, 1, RGB(0, 0, 0)},
        {5, 3, RGB(0, 0, 0)},   {2, 4, RGB(0, 0, 0)},
    };
    for (const Probe& p : probes) EXPECT_EQ(::GetPixel(dc, p.x, p.y), p.expected) << p.x << "," << p.y;
    ::SelectObject(dc, old);
    ::DeleteObject(target);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

}  // namespace
