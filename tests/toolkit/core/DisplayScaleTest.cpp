// Display scales: rounding between layout units and device pixels, which picture a scale draws
// from, and how pictures at another size than their own are filtered.
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/DisplayScale.h"
#include "toolkit/core/Painter.h"
#include "toolkit/core/PngDecoder.h"
#include "tests/toolkit/core/SkinFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(DisplayScale, RoundsEveryEdgeAndHitTestsTheSamePixels)
{
    struct Case {
        unsigned dpi;
        int layout;
        int device;
    } cases[] = {
        {96, 730, 730},   {96, -3, -3},     {144, 730, 1095}, {144, 1, 2}, {144, 3, 5},     {144, -1, -1},
        {192, 730, 1460}, {192, 500, 1000}, {120, 730, 913},  {120, 1, 1}, {168, 451, 789}, {0, 12, 12},
    };
    for (const Case& c : cases) {
        const DisplayScale scale(c.dpi);
        EXPECT_EQ(scale.ToDevice(c.layout), c.device) << c.dpi << " DPI, " << c.layout;
    }
    // ToLayout is the inverse: each device pixel belongs to exactly the layout unit whose device
    // pixels hold it, so clicks hit what is painted there.
    for (unsigned dpi : {96u, 120u, 144u, 168u, 192u, 288u}) {
        const DisplayScale scale(dpi);
        for (int px = -40; px < 400; ++px) {
            const int unit = scale.ToLayout(px);
            EXPECT_LE(scale.ToDevice(unit), px) << dpi << " DPI, pixel " << px;
            EXPECT_GT(scale.ToDevice(unit + 1), px) << dpi << " DPI, pixel " << px;
        }
        EXPECT_EQ(scale.ToLayout(scale.ToDevice(Size{730, 500})), (Size{730, 500})) << dpi;
        const Rect device = scale.ToDevice(Rect{3, 4, 9, 12});
        EXPECT_EQ(scale.CoverLayout(device), (Rect{3, 4, 9, 12})) << dpi;
    }
}

TEST(DisplayScale, PicturesComeFromTheSizeAtOrAboveTheScale)
{
    struct Case {
        unsigned dpi;
        int factor;
    } cases[] = {{96, 1}, {72, 1}, {120, 2}, {144, 2}, {192, 2}, {288, 2}};
    for (const Case& c : cases) EXPECT_EQ(DisplayScale(c.dpi).ImageFactor(), c.factor) << c.dpi;

    struct Name {
        const wchar_t* file;
        int factor;
        const wchar_t* expected;
    } names[] = {
        {L"close.png", 2, L"close@2x.png"},
        {L"close.png", 1, L"close.png"},
        {L"skin\\a.b\\bare", 2, L"skin\\a.b\\bare@2x"},
        {L"sub/uninstall.PNG", 2, L"sub/uninstall@2x.PNG"},
    };
    for (const Name& n : names) EXPECT_EQ(DisplayScale::ImageFileAt(n.file, n.factor), n.expected);
}

namespace {

// A 10 by 10 control whose background is "a.png", painted at `dpi`; the pixel at (x, y).
struct Painted {
    PixelBuffer frame;
    uint32_t At(int x, int y) const { return frame.At(x, y); }
};

Painted PaintBackground(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& images, unsigned dpi,
                        const char* image = "a.png")
{
    auto entries = images;
    entries.emplace_back("w.xml",
                         Bytes(std::string("<Window size=\"10,10\"><Control bkimage=\"") + image + "\"/></Window>"));
    ScopedSkin skin(entries);
    CPaintManagerUI manager;
    TestHost host(&manager);
    manager.Init(&host);
    manager.SetScale(DisplayScale(dpi));
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"w.xml", nullptr, nullptr, &manager, nullptr);
    Painted painted;
    if (root == nullptr) return painted;
    manager.AttachDialog(root);
    const Size size = manager.GetDeviceClientSize();
    painted.frame = PixelBuffer(size.cx, size.cy);
    manager.Render(painted.frame.View(), {0, 0, size.cx, size.cy});
    return painted;
}

std::vector<uint32_t> Solid(int w, int h, uint32_t argb)
{
    return std::vector<uint32_t>(size_t(w) * h, argb);
}

int Channel(uint32_t px, int shift)
{
    return static_cast<int>((px >> shift) & 0xFF);
}

}  // namespace

TEST(DisplayScale, TheLargerPictureIsShrunkAndASkinWithoutItStillDraws)
{
    const auto red1 = MakePng(10, 10, Solid(10, 10, 0xFFFF0000));
    const auto blue2 = MakePng(20, 20, Solid(20, 20, 0xFF0000FF));
    struct Case {
        const char* name;
        bool withLarger;
        unsigned dpi;
        Size frame;
        uint32_t expected;  // everywhere in the frame
    } cases[] = {
        {"100 %: the picture itself", true, 96, {10, 10}, 0xFFFF0000},
        {"150 %: the double size, shrunk", true, 144, {15, 15}, 0xFF0000FF},
        {"200 %: the double size as it is", true, 192, {20, 20}, 0xFF0000FF},
        {"150 % without it: the picture stretched", false, 144, {15, 15}, 0xFFFF0000},
        {"200 % without it: the picture stretched", false, 192, {20, 20}, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> images = {{"a.png", red1}};
        if (c.withLarger) images.emplace_back("a@2x.png", blue2);
        const Painted painted = PaintBackground(images, c.dpi);
        ASSERT_EQ(painted.frame.Width(), c.frame.cx);
        ASSERT_EQ(painted.frame.Height(), c.frame.cy);
        // Flat colours stay exact through the filter.
        for (int y = 0; y < c.frame.cy; ++y)
            for (int x = 0; x < c.frame.cx; ++x) ASSERT_EQ(painted.At(x, y), c.expected) << x << "," << y;
    }
}

// A black and white picture at another size is filtered, not replicated: at 150 % the edge
// between the halves is blended over a pixel or two, and nothing darker or lighter appears.
TEST(DisplayScale, PicturesAtAnotherSizeAreFilteredSmoothly)
{
    std::vector<uint32_t> halves;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) halves.push_back(x < 5 ? 0xFF000000 : 0xFFFFFFFF);
    struct Case {
        const char* name;
        const char* file;
        int factor;  // of the picture in the skin
    } cases[] = {{"stretched", "a.png", 1}, {"shrunk", "a@2x.png", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> argb;
        const int n = 10 * c.factor;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) argb.push_back(x < n / 2 ? 0xFF000000 : 0xFFFFFFFF);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> images = {{"a.png", MakePng(10, 10, halves)}};
        if (c.factor == 2) images.emplace_back("a@2x.png", MakePng(n, n, argb));
        const Painted painted = PaintBackground(images, 144);
        ASSERT_EQ(painted.frame.Width(), 15);
        int greys = 0;
        for (int x = 0; x < 15; ++x) {
            const int grey = Channel(painted.At(x, 7), 0);
            EXPECT_EQ(Channel(painted.At(x, 7), 8), grey);
            EXPECT_EQ(Channel(painted.At(x, 7), 24), 255) << "an opaque picture stays opaque";
            if (x < 6) {
                EXPECT_EQ(grey, 0) << x;
            }
            if (x > 8) {
                EXPECT_EQ(grey, 255) << x;
            }
            if (grey != 0 && grey != 255) ++greys;
        }
        EXPECT_GE(greys, 1);
        EXPECT_LE(greys, 2);
    }
}

// A picture filtered into a destination far larger than the target (a layout can place a control
// across the whole coordinate range) paints the visible part and reads nothing beyond its pixels.
TEST(DisplayScale, AFilteredPictureInAHugeDestinationPaintsOnlyWhatShows)
{
    const auto png = MakePng(4, 6, Solid(4, 6, 0xFF336699));
    const std::optional<TImageInfoUI> image = DecodeImage(png.data(), png.size());
    ASSERT_TRUE(image.has_value());
    struct Case {
        const char* name;
        Rect dest;  // device pixels
    } cases[] = {
        {"reaching far up and down", {0, -2147483640, 20, 2147483647}},
        {"reaching far left and right", {-2147483640, 2, 2147483647, 14}},
        {"ending just inside", {-2147483000, -2147483000, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBuffer frame(20, 16);
        Painter painter(frame.View(), nullptr, DisplayScale(144));
        painter.DrawImageDevice(*image, c.dest, {}, {}, {}, true);
        const Rect shown = c.dest.Intersect({0, 0, 20, 16});
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(frame.At(x, y), shown.Contains({x, y}) ? 0xFF336699u : 0u) << x << "," << y;
    }
}
