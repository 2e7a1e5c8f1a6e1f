// The visible area of a layered frame: exactly its pixels with non-zero alpha, in bands.
#include "toolkit/core/VisibleArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A frame drawn from rows of text: '#' a visible pixel, '.' a fully transparent one.
PixelBuffer FrameOf(const std::vector<std::string>& rows)
{
    PixelBuffer frame(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    PixelBufferView view = frame.View();
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            view.At(x, y) = rows[y][x] == '#' ? MakePremultiplied(1, 1, 0, 0) : MakePremultiplied(0, 0, 0, 0);
    return frame;
}

TEST(VisibleArea, CoversExactlyTheVisiblePixelsInBands)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        {"all transparent", {"....", "...."}, {}},
        {"all visible", {"###", "###"}, {{0, 0, 3, 2}}},
        {"panel inside a transparent margin", {".....", ".###.", ".###.", "....."}, {{1, 1, 4, 3}}},
        {"two runs in a row", {"##..#", "##..#"}, {{0, 0, 2, 2}, {4, 0, 5, 2}}},
        {"a new band where the runs change",
         {"..#..", ".###.", ".###.", "#####"},
         {{2, 0, 3, 1}, {1, 1, 4, 3}, {0, 3, 5, 4}}},
        {"a transparent row splits the bands", {"##", "..", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 3}}},
    };
    for (const Case& c : cases) {
        PixelBuffer frame = FrameOf(c.rows);
        EXPECT_EQ(VisibleArea(frame.View()), c.expected) << c.what;
    }
}

TEST(VisibleArea, AnyNonZeroAlphaIsVisible)
{
    PixelBuffer frame(3, 1);
    PixelBufferView view = frame.View();
    view.At(0, 0) = MakePremultiplied(1, 0, 0, 0);           // the faintest edge pixel still counts
    view.At(2, 0) = MakePremultiplied(0, 0xFF, 0xFF, 0xFF);  // colour without alpha does not
    EXPECT_EQ(VisibleArea(view), (std::vector<Rect>{{0, 0, 1, 1}}));
}

}  // namespace
