// Pixels: colour fills, nine-piece images, state images, slider fill and thumb, text colours and
// flags, rounded clips and the layered mask; and sizes and corners no image or buffer can hold.
#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CLabelUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CProgressUI.h"
#include "toolkit/core/CSliderUI.h"
#include "toolkit/core/Painter.h"
#include "toolkit/core/PngDecoder.h"
#include "skin/ShippedLayouts.h"  // generated from skin/ by tests/support
#include "tests/toolkit/core/SkinFixture.h"
#include "base/TextCodec.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 6x6 opaque image whose every pixel names its own coordinates.
uint32_t Coordinate(int x, int y)
{
    // Red carries x and green carries y, in steps of 40, so (5, 3) gives 0xFFC87811. Coordinates
    // up to 6 fit their byte (6 * 40 = 240); 7 would spill into the next channel. Alpha is full,
    // so no result equals the 0 that an unpainted pixel reads as.
    return 0xFF000000u | (uint32_t(x * 40) << 16) | (uint32_t(y * 40) << 8) | 0x11;
}

// Takes the pixels through a PNG and back, so the drawing tests use an image made by the real
// decoder and not one filled in by hand.
TImageInfoUI CoordinateImage()
{
    std::vector<uint32_t> argb;
    // Rows form the outer loop because MakePng gets one flat list in row order; swapping the loops
    // would exchange x and y in every expected colour.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) argb.push_back(Coordinate(x, y));
    std::vector<uint8_t> png = MakePng(6, 6, argb);
    return *DecodeImage(png.data(), png.size());
}

std::vector<uint32_t> Solid(int w, int h, uint32_t argb)
{
    // The width is widened before the multiplication, so the product is formed in size_t and not
    // in int.
    return std::vector<uint32_t>(size_t(w) * h, argb);
}

// A window manager with a skin and a layout, laid out and painted into a buffer.
struct Scene {
    // Declared ahead of host, whose initialiser takes this object's address: members are built in
    // declaration order and destroyed in reverse, so the manager is there for the host's whole
    // life.
    CPaintManagerUI manager;
    TestHost host{&manager};
    PixelBuffer buffer;
    // Null until Build has succeeded, and null again after a Build that could not create the
    // layout.
    CControlUI* root = nullptr;

    // Needs a ScopedSkin holding the file to be alive already. On false no dialog has been
    // attached, so callers wrap the call in ASSERT_TRUE and stop before Paint.
    bool Build(const std::wstring& file, IDialogBuilderCallback* callback = nullptr)
    {
        manager.Init(&host);
        CDialogBuilder builder;
        root = builder.Create(file.c_str(), nullptr, callback, &manager, nullptr);
        if (root == nullptr) return false;
        manager.AttachDialog(root);
        return true;
    }
    // Makes a fresh buffer on each call, so a second Paint after a mouse event shows the new state
    // alone, with nothing left from the picture before.
    void Paint()
    {
        Size s = manager.GetClientSize();
        buffer = PixelBuffer(s.cx, s.cy);
        manager.Render(buffer.View(), {0, 0, s.cx, s.cy});
    }
    // Reads the result of the latest Paint; an event sent to the manager shows up here only after
    // painting again.
    uint32_t At(int x, int y) const { return buffer.At(x, y); }
};

}  // namespace

TEST(Painter, FillColourAlpha)
{
    // The half-transparent case by numbers: alpha 0x80 is 128, so red becomes 255 * 128 / 255 =
    // 0x80 and the blue below keeps 255 * 127 / 255 = 0x7F. The target stays opaque.
    struct Case {
        uint32_t colour;
        uint32_t expected;  // over an opaque blue pixel
    } cases[] = {
        {0xFFFF0000, 0xFFFF0000},
        {0x00FF0000, 0xFF0000FF},
        {0x80FF0000, 0xFF80007F},
    };
    for (const Case& c : cases) {
        PixelBuffer buffer(2, 2, 0xFF0000FF);
        Painter painter(buffer.View());
        painter.FillColor({0, 0, 1, 1}, Color(c.colour));
        EXPECT_EQ(Hex(buffer.At(0, 0)), Hex(c.expected)) << Hex(c.colour);
        // The right and bottom edges of a rectangle are exclusive: {0, 0, 1, 1} covers one pixel,
        // and its diagonal neighbour must keep the blue.
        EXPECT_EQ(Hex(buffer.At(1, 1)), Hex(0xFF0000FF));
    }
}

TEST(Painter, NinePieces)
{
    TImageInfoUI image = CoordinateImage();
    PixelBuffer buffer(10, 10);
    Painter painter(buffer.View());
    // The empty source rectangle stands for the whole image. Corners of 2 leave source columns 2
    // and 3 to cover destination columns 2 to 7, three each: column 4 gives 2 + (4 - 2) * 2 / 6 =
    // 2, column 5 gives 3. Columns 8 and 9 take source 4 and 5 unscaled.
    painter.DrawImage(image, {0, 0, 10, 10}, {}, {2, 2, 2, 2});
    struct Case {
        Point dest;
        Point source;
    } cases[] = {
        {{0, 0}, {0, 0}}, {{1, 1}, {1, 1}}, {{9, 0}, {5, 0}}, {{8, 1}, {4, 1}},
        {{0, 9}, {0, 5}}, {{9, 9}, {5, 5}}, {{8, 8}, {4, 4}},                    // corners unscaled
        {{2, 0}, {2, 0}}, {{4, 0}, {2, 0}}, {{5, 0}, {3, 0}}, {{7, 1}, {3, 1}},  // top edge stretched across
        {{0, 2}, {0, 2}}, {{0, 7}, {0, 3}}, {{9, 5}, {5, 3}},                    // side edges stretched down
        {{2, 2}, {2, 2}}, {{4, 4}, {2, 2}}, {{5, 5}, {3, 3}}, {{7, 7}, {3, 3}},  // centre both ways
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(buffer.At(c.dest.x, c.dest.y)), Hex(Coordinate(c.source.x, c.source.y)))
            << c.dest.x << "," << c.dest.y;
}

TEST(Painter, SourceRectanglesAndEmptyPieces)
{
    TImageInfoUI image = CoordinateImage();
    // Each probe is chosen to tell the right mapping from a near miss. Cut to the image, source 4
    // to 10 is two pixels wide and lands 1:1, so (1, 1) shows (5, 5). Stretched, column 3 of 4
    // reads 3 * 2 / 4 = 1. With corners of 2 + 2 on a width of 4 no middle is left, so column 2 is
    // already the right corner, source column 4.
    struct Case {
        const char* name;
        Rect dest;
        Rect source;
        Rect corners;
        Point probe;
        uint32_t expected;
    } cases[] = {
        {"source part", {0, 0, 2, 2}, {2, 2, 4, 4}, {}, {1, 1}, Coordinate(3, 3)},
        {"source cut to the image", {0, 0, 2, 2}, {4, 4, 10, 10}, {}, {1, 1}, Coordinate(5, 5)},
        {"source stretched", {0, 0, 4, 4}, {0, 0, 2, 2}, {}, {3, 3}, Coordinate(1, 1)},
        {"corners wider than the destination leave the middle out",
         {0, 0, 4, 4},
         {},
         {2, 2, 2, 2},
         {2, 2},
         Coordinate(4, 4)},
        {"source outside the image draws nothing", {0, 0, 4, 4}, {7, 7, 9, 9}, {}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        // A new buffer for each case, so the case that draws nothing can be told by a 0 at its
        // probe.
        PixelBuffer buffer(10, 10);
        Painter painter(buffer.View());
        painter.DrawImage(image, c.dest, c.source, c.corners);
        EXPECT_EQ(Hex(buffer.At(c.probe.x, c.probe.y)), Hex(c.expected)) << c.name;
    }
}

TEST(Painter, TransparentImagesComposite)
{
    // One half-transparent and one fully transparent pixel, both with red in their colour bytes:
    // the second must leave the blue target as it is, although its red is not zero.
    std::vector<uint8_t> png = MakePng(2, 1, {0x80FF0000, 0x00FF0000});
    TImageInfoUI image = *DecodeImage(png.data(), png.size());
    // The decoder has to report the transparency; an image taken for opaque could be copied over
    // the target without blending.
    EXPECT_TRUE(image.bAlpha);
    PixelBuffer buffer(2, 1, 0xFF0000FF);
    Painter painter(buffer.View());
    painter.DrawImage(image, {0, 0, 2, 1}, {}, {});
    EXPECT_EQ(Hex(buffer.At(0, 0)), Hex(0xFF80007F));
    EXPECT_EQ(Hex(buffer.At(1, 0)), Hex(0xFF0000FF));
}

TEST(Painter, RoundedClipCorners)
{
    // Both layouts fill the 10x10 window with one control. The zero textpadding lets the text box
    // reach the control's corners, where the clip can be seen to cut it.
    ScopedSkin skin(
        {{"t.xml", Bytes("<Window size=\"10,10\"><Text bkcolor=\"#FFFFFFFF\" borderround=\"4,4\" "
                         "textcolor=\"#FFFF0000\" textpadding=\"0,0,0,0\" text=\"x\"/></Window>")},
         {"b.xml", Bytes("<Window size=\"10,10\"><Text bkcolor=\"#FFFFFFFF\" borderround=\"4,4\"/></Window>")}});
    // An ellipse of 4x4 takes just the outermost pixel off each corner: (0, 0) stays unpainted
    // while its neighbours (1, 0) and (0, 1) are filled. In t.xml the test host's text shows as a
    // solid box of the text colour, so red marks where text may go.
    struct Case {
        const wchar_t* file;
        Point probe;
        uint32_t expected;
    } cases[] = {
        {L"b.xml", {0, 0}, 0},
        {L"b.xml", {9, 0}, 0},
        {L"b.xml", {0, 9}, 0},
        {L"b.xml", {9, 9}, 0},
        {L"b.xml", {1, 0}, 0xFFFFFFFF},
        {L"b.xml", {0, 1}, 0xFFFFFFFF},
        {L"b.xml", {8, 9}, 0xFFFFFFFF},
        {L"b.xml", {5, 5}, 0xFFFFFFFF},
        // The text is clipped by the same curve.
        {L"t.xml", {0, 0}, 0},
        {L"t.xml", {9, 9}, 0},
        {L"t.xml", {1, 0}, 0xFFFF0000},
        {L"t.xml", {5, 5}, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        Scene scene;
        ASSERT_TRUE(scene.Build(c.file));
        scene.Paint();
        EXPECT_EQ(Hex(scene.At(c.probe.x, c.probe.y)), Hex(c.expected))
            << testing::PrintToString(std::wstring(c.file)) << " " << c.probe.x << "," << c.probe.y;
    }
}

TEST(Painter, RoundRectRegionRows)
{
    // One span for each pixel row, top to bottom, as a left edge and an exclusive right edge. The
    // rectangle runs from 310 to 430, hence 120 entries, and only the first and last rows are
    // drawn in, by one pixel at either end.
    std::vector<std::pair<int, int>> spans = RoundRectSpans({30, 310, 150, 430}, 4, 4);
    ASSERT_EQ(spans.size(), 120u);
    EXPECT_EQ(spans[0], std::make_pair(31, 149));
    EXPECT_EQ(spans[1], std::make_pair(30, 150));
    EXPECT_EQ(spans[60], std::make_pair(30, 150));
    EXPECT_EQ(spans[118], std::make_pair(30, 150));
    EXPECT_EQ(spans[119], std::make_pair(31, 149));
    // Below two pixels of ellipse the region is the plain rectangle.
    EXPECT_EQ(RoundRectSpans({0, 0, 5, 5}, 1, 1)[0], std::make_pair(0, 5));
}

TEST(Painter, SliderFill)
{
    // The bar is 610 pixels wide, so each step of the value is worth 6.1 pixels. The fill image
    // has corners of 3, which the narrowest fill below must still manage.
    ScopedSkin skin({{"s.xml", Bytes("<Window size=\"610,8\"><Slider name=\"s\" height=\"8\" "
                                     "foreimage=\"file='fill.png' corner='3,3,3,3'\"/></Window>")},
                     {"fill.png", MakePng(10, 8, Solid(10, 8, 0xFF00FF00))}});
    // Value 1 gives 610 * 1 / 100 = 6.1, cut to 6: exactly the two corners of 3 with no middle
    // between them. Values of 150 and -20 are held to the ends of the range, giving the full bar
    // and nothing.
    struct Case {
        int value;
        int filledWidth;
    } cases[] = {{0, 0}, {50, 305}, {100, 610}, {150, 610}, {-20, 0}, {1, 6}};
    for (const Case& c : cases) {
        Scene scene;
        ASSERT_TRUE(scene.Build(L"s.xml"));
        // The cast is unchecked and relies on the layout above giving the name "s" to a Slider.
        // The value is set before Paint, which reads it.
        auto* slider = static_cast<CProgressUI*>(scene.manager.FindControl(L"s"));
        slider->SetValue(c.value);
        scene.Paint();
        int filled = 0;
        // Counts along one row in the middle of the bar, which gives the width of the fill but not
        // its place.
        for (int x = 0; x < 610; ++x)
            if (scene.At(x, 4) == 0xFF00FF00u) ++filled;
        EXPECT_EQ(filled, c.filledWidth) << c.value;
        // Checks that the fill reaches its right end where expected; the count alone would also
        // accept a run of the same length further along. An empty fill has no last pixel, and the
        // probe would be at x = -1.
        if (c.filledWidth > 0) {
            EXPECT_EQ(scene.At(c.filledWidth - 1, 4), 0xFF00FF00u) << c.value;
        }
    }
}

TEST(Painter, FillRectangleRule)
{
    // The bar is 610 wide and starts at 60, so the right edge is 60 + 610 * (value - min) / (max -
    // min). For 20, 120, 70 that is 60 + 610 * 50 / 100 = 365. With 50, 10, 80 the range turns
    // into 50 to 51 and the value into 51, which fills the bar.
    struct Case {
        int min, max, value;
        // Only this edge depends on the value; the comparison below expects the other three
        // unchanged.
        int right;
    } cases[] = {
        {0, 100, 0, 60},    {0, 100, 50, 365}, {0, 100, 100, 670},
        {0, 100, 150, 670}, {0, 100, -5, 60},  {50, 50, 50, 60},  // max not above min becomes min + 1
        {50, 10, 80, 670},                                        // value clamped to [50, 51]
        {20, 120, 70, 365},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CProgressUI::FillRect({60, 438, 670, 446}, c.min, c.max, c.value), (Rect{60, 438, c.right, 446}))
            << c.min << " " << c.max << " " << c.value;
}

TEST(Painter, ButtonStateImages)
{
    // Each state image is a single pixel of s.png picked out by its source rectangle and stretched
    // over the button, so any probe inside a button tells which state was drawn. The first button
    // covers x 0 to 9; the second has no width of its own and gets the remaining 10.
    ScopedSkin skin(
        {{"b.xml", Bytes("<Window size=\"20,10\"><HorizontalLayout>"
                         "<Button name=\"plain\" width=\"10\" normalimage=\"file='s.png' source='0,0,1,1'\" "
                         "hotimage=\"file='s.png' source='1,0,2,1'\"/>"
                         "<Button name=\"full\" normalimage=\"file='s.png' source='0,0,1,1'\" "
                         "hotimage=\"file='s.png' source='1,0,2,1'\" pushedimage=\"file='s.png' source='2,0,3,1'\"/>"
                         "</HorizontalLayout></Window>")},
         {"s.png", MakePng(3, 1, {0xFFFF0000, 0xFF0000FF, 0xFF00FF00})}});
    // In the order of the pixels in s.png: source columns 0, 1 and 2.
    const uint32_t normal = 0xFFFF0000, hot = 0xFF0000FF, pushed = 0xFF00FF00;
    struct Case {
        const char* name;
        Point pointer;
        bool press;
        Point probe;
        uint32_t expected;
    } cases[] = {
        {"idle", {-1, -1}, false, {5, 5}, normal},
        {"hot", {5, 5}, false, {5, 5}, hot},
        {"pushed without a pushed image shows the normal image", {5, 5}, true, {5, 5}, normal},
        {"pushed with a pushed image", {15, 5}, true, {15, 5}, pushed},
        {"hot with all three", {15, 5}, false, {15, 5}, hot},
    };
    for (const Case& c : cases) {
        Scene scene;
        ASSERT_TRUE(scene.Build(L"b.xml"));
        // A negative pointer means the mouse never enters the window. For a press the move comes
        // first, so the button is already hot when it goes down; the "plain" case then shows that
        // a missing pushed image falls back to the normal one and not to the hot one.
        if (c.pointer.x >= 0) scene.manager.OnMouseMove(c.pointer);
        if (c.press) scene.manager.OnLButtonDown(c.pointer);
        scene.Paint();
        EXPECT_EQ(Hex(scene.At(c.probe.x, c.probe.y)), Hex(c.expected)) << c.name;
    }
}

TEST(Painter, ImageStringWithATabStretchesTheWholeImage)
{
    std::vector<uint32_t> argb;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) argb.push_back(Coordinate(x, y));
    ScopedSkin skin(
        {{"space.xml", Bytes("<Window size=\"12,12\"><Control bkimage=\"file='c.png' corner='2,2,2,2'\"/></Window>")},
         {"tab.xml", Bytes("<Window size=\"12,12\"><Control bkimage=\"file='c.png'\tcorner='2,2,2,2'\"/></Window>")},
         {"c.png", MakePng(6, 6, argb)}});
    // With a space the corner of 2 applies and (1, 1) lies in the unscaled top-left piece, so it
    // shows source (1, 1). After a tab the corner has no effect: the 6x6 image is stretched over
    // 12x12 and 1 * 6 / 12 = 0 selects source (0, 0).
    struct Case {
        const wchar_t* file;
        uint32_t expected;  // at (1,1)
    } cases[] = {{L"space.xml", Coordinate(1, 1)}, {L"tab.xml", Coordinate(0, 0)}};
    for (const Case& c : cases) {
        Scene scene;
        ASSERT_TRUE(scene.Build(c.file));
        scene.Paint();
        EXPECT_EQ(Hex(scene.At(1, 1)), Hex(c.expected)) << testing::PrintToString(std::wstring(c.file));
    }
}

TEST(Painter, LayeredMaskPremultiplies)
{
    ScopedSkin skin(
        {{"w.xml", Bytes("<Window size=\"4,1\" layeredimage=\"mask.png\"><Control bkcolor=\"#FF808080\"/></Window>")},
         {"opaque.xml",
          Bytes("<Window size=\"4,1\" layeredimage=\"solid.png\"><Control bkcolor=\"#FF808080\"/></Window>")},
         {"nomask.xml",
          Bytes("<Window size=\"4,1\" layeredimage=\"absent.png\"><Control bkcolor=\"#80808080\"/></Window>")},
         {"same.xml", Bytes("<Window size=\"4,1\" layeredimage=\"edge.png\"><Control bkimage=\"edge.png\"/></Window>")},
         {"mask.png", MakePng(4, 1, {0x00FFFFFF, 0x80000000, 0xFF00FF00, 0x40123456})},
         {"edge.png", MakePng(4, 1, {0x00FFFFFF, 0x80FF8040, 0xFF00FF00, 0x40FFFFFF})},
         {"solid.png", MakePng(1, 1, {0xFF000000})}});
    // In w.xml only the mask's alpha matters, not its colour: grey 0x80 under alpha 0x80 becomes
    // 128 * 128 / 255 = 64 = 0x40, and under alpha 0x40 it becomes 0x20. The one-pixel mask of
    // opaque.xml is stretched over all four columns. In nomask.xml the half-transparent grey comes
    // out as 0x40 with full alpha.
    struct Case {
        const wchar_t* file;
        uint32_t expected[4];
    } cases[] = {
        {L"w.xml", {0x00000000, 0x80404040, 0xFF808080, 0x40202020}},
        {L"opaque.xml", {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080}},
        {L"nomask.xml", {0xFF404040, 0xFF404040, 0xFF404040, 0xFF404040}},
        // The shape's own picture as the background, as the offer draws it: an edge pixel is its
        // colour times alpha / 255, once.
        {L"same.xml", {0x00000000, 0x80804020, 0xFF00FF00, 0x40404040}},
    };
    for (const Case& c : cases) {
        Scene scene;
        ASSERT_TRUE(scene.Build(c.file));
        // Naming a layered image is enough to make the window layered, even in nomask.xml, where
        // the file does not exist.
        EXPECT_TRUE(scene.manager.IsLayered());
        scene.Paint();
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Hex(scene.At(x, 0)), Hex(c.expected[x]))
                << testing::PrintToString(std::wstring(c.file)) << " x=" << x;
    }
}

TEST(Painter, TextColoursFlagsAndBoxes)
{
    // These are the layouts that ship with the program, so a change to their texts, sizes, fonts
    // or colours has to be matched in the table and the probes below.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries = {
        {"CouponWindow.xml", Bytes(shipped::kCouponWindowXml)}, {"Font.xml", Bytes(shipped::kFontXml)}};
    ScopedSkin skin(entries);
    Scene scene;
    ASSERT_TRUE(scene.Build(L"CouponWindow.xml"));
    scene.Paint();
    // One entry for each text drawn, in the order of painting. Single-line texts are centred
    // vertically; the tip has line breaks of its own and is drawn with word breaking instead.
    struct Expected {
        std::string text;
        Size box;
        unsigned format;
        int fontSize;
    } expected[] = {
        {"真的要离开了吗？", {451, 40}, UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_CENTER | UITEXT_NOPREFIX, 28},
        {"所有会员最低价格", {451, 30}, UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_CENTER | UITEXT_NOPREFIX, 20},
        {"00", {57, 54}, UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_CENTER | UITEXT_NOPREFIX, 24},
        {"00", {57, 54}, UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_CENTER | UITEXT_NOPREFIX, 24},
        {"00", {57, 54}, UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_CENTER | UITEXT_NOPREFIX, 24},
        {"    【温馨提示】\r\n   活动仅限48小时\r\n   全网最低价出售\r\n    永久技术支持\r\n    修复失败退款",
         {120, 110},
         UITEXT_WORDBREAK | UITEXT_NOPREFIX,
         14},
        {"立即使用", {200, 55}, UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_CENTER | UITEXT_NOPREFIX, 20},
        {"仍要卸载", {100, 20}, UITEXT_SINGLELINE | UITEXT_VCENTER | UITEXT_RIGHT | UITEXT_NOPREFIX, 16},
    };
    const auto& calls = scene.host.text.calls;
    // Must stop the test on a mismatch, because the loop indexes both lists by the same counter
    // and calls[7] is read after it.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].text, Utf8ToWide(expected[i].text));
        EXPECT_EQ(calls[i].box, expected[i].box);
        EXPECT_EQ(calls[i].format, expected[i].format);
        EXPECT_EQ(calls[i].font.iSize, expected[i].fontSize);
    }
    // The last text, the right-aligned one in a box of 100x20, is the one drawn as an underlined
    // link.
    EXPECT_TRUE(calls[7].font.bUnderline);
    // The tip box's text area starts 10 pixels down; only RGB of the text colour counts.
    EXPECT_EQ(Hex(scene.At(60, 315)), Hex(0xFFFFFFFF));
    EXPECT_EQ(Hex(scene.At(60, 320)), Hex(0xFFE44B25));
    // "uninst" is dark grey, and lighter while the pointer is over it.
    EXPECT_EQ(Hex(scene.At(350, 405)), Hex(0xFF333333));
    scene.manager.OnMouseMove({350, 405});
    scene.Paint();
    EXPECT_EQ(Hex(scene.At(350, 405)), Hex(0xFF666666));
    // Pressing keeps the lighter hot colour: this text has no separate look for the pushed state.
    scene.manager.OnLButtonDown({350, 405});
    scene.Paint();
    EXPECT_EQ(Hex(scene.At(350, 405)), Hex(0xFF666666));
    // Leaving with the mouse button still down brings back the normal colour, so the hot colour
    // follows the pointer and not the press.
    scene.manager.OnMouseMove({10, 10});
    scene.Paint();
    EXPECT_EQ(Hex(scene.At(350, 405)), Hex(0xFF333333));
    // "ok" has no hot colour: white in every state.
    scene.manager.OnLButtonUp({10, 10});
    // The press on "uninst" has been released by now, so this is a plain hover over "ok" and not
    // the continuation of a drag.
    scene.manager.OnMouseMove({300, 350});
    scene.Paint();
    EXPECT_EQ(Hex(scene.At(300, 350)), Hex(0xFFFFFFFF));
}

TEST(Painter, TextWithAlphaInItsColourPaintsOpaque)
{
    // Blended with its alpha of 0x10, this red would be barely visible; the expected pixel is full
    // opaque red because the alpha byte of a text colour is ignored.
    ScopedSkin skin({{"l.xml", Bytes("<Window size=\"4,4\"><Label text=\"a\" textcolor=\"#10FF0000\"/></Window>")}});
    Scene scene;
    ASSERT_TRUE(scene.Build(L"l.xml"));
    scene.Paint();
    EXPECT_EQ(Hex(scene.At(1, 1)), Hex(0xFFFF0000));
}

TEST(Painter, CornersAreCutToTheSourceAndToTheDestination)
{
    // Drawn into the middle of a 20x20 buffer, so that anything painted outside the destination shows.
    TImageInfoUI image = CoordinateImage();
    // In each direction the first corner is cut to the space there is and the second gets what
    // remains. On the 6x6 source a corner of 10 becomes 6 and the opposite one 0, so the image
    // lands unscaled on 5 to 10 and nothing follows. On a destination 4 wide, corners of 3 become
    // 3 and 1: column 8 shows source column 3, the first column of the right corner.
    struct Case {
        const char* name;
        Rect dest;
        Rect source;
        Rect corners;
        std::vector<std::pair<Point, uint32_t>> probes;
    } cases[] = {
        {"corners larger than the source: the whole image is the top-left corner",
         {5, 5, 15, 15},
         {},
         {10, 10, 10, 10},
         {{{5, 5}, Coordinate(0, 0)}, {{10, 10}, Coordinate(5, 5)}, {{11, 11}, 0}, {{14, 14}, 0}}},
        {"a part smaller than its corners",
         {5, 5, 15, 15},
         {1, 1, 3, 3},
         {4, 4, 4, 4},
         {{{5, 5}, Coordinate(1, 1)}, {{6, 6}, Coordinate(2, 2)}, {{7, 7}, 0}}},
        {"corners larger than the destination: the first takes it, the second gets the rest",
         {5, 5, 9, 9},
         {},
         {3, 3, 3, 3},
         {{{5, 5}, Coordinate(0, 0)}, {{7, 7}, Coordinate(2, 2)}, {{8, 8}, Coordinate(3, 3)}, {{9, 9}, 0}}},
        {"corners beyond the int range",
         {5, 5, 15, 15},
         {0, 0, 6, 6},
         {2147483647, 2147483647, 2147483647, 2147483647},
         {{{5, 5}, Coordinate(0, 0)}, {{10, 10}, Coordinate(5, 5)}, {{12, 12}, 0}}},
        {"negative corners count as none",
         {5, 5, 17, 17},
         {},
         {-8, -8, -8, -8},
         {{{5, 5}, Coordinate(0, 0)}, {{16, 16}, Coordinate(5, 5)}}},
    };
    for (const Case& c : cases) {
        PixelBuffer buffer(20, 20);
        Painter painter(buffer.View());
        painter.DrawImage(image, c.dest, c.source, c.corners);
        for (const auto& probe : c.probes)
            EXPECT_EQ(Hex(buffer.At(probe.first.x, probe.first.y)), Hex(probe.second))
                << c.name << " at " << probe.first.x << "," << probe.first.y;
        // Walks the outermost ring of the buffer. Every destination above lies between 5 and 17,
        // so a pixel set here was painted outside its rectangle.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(buffer.At(i, 0), 0u) << c.name;
            EXPECT_EQ(buffer.At(0, i), 0u) << c.name;
            EXPECT_EQ(buffer.At(i, 19), 0u) << c.name;
            EXPECT_EQ(buffer.At(19, i), 0u) << c.name;
        }
    }
}

TEST(Painter, LayeredMaskWithCornersLargerThanItsImage)
{
    // A 2x2 mask image, opaque at the top left only, with corners of 40 over an 8x8 window.
    ScopedSkin skin({{"w.xml", Bytes("<Window size=\"8,8\" layeredimage=\"file='m.png' corner='40,40,40,40'\">"
                                     "<Control bkcolor=\"#FFFFFFFF\"/></Window>")},
                     {"m.png", MakePng(2, 2, {0xFF000000, 0x00000000, 0x00000000, 0x00000000})}});
    Scene scene;
    ASSERT_TRUE(scene.Build(L"w.xml"));
    scene.Paint();
    EXPECT_EQ(Hex(scene.At(0, 0)), Hex(0xFFFFFFFF));
    // The corner is cut to the 2x2 image, which therefore lies unscaled at the top left, and its
    // second pixel is transparent. Had the mask been stretched over the window, its opaque pixel
    // would cover x 0 to 3 and this probe would be white.
    EXPECT_EQ(Hex(scene.At(1, 0)), Hex(0));
    // No piece of the mask reaches this far, and where there is no mask the window is fully
    // transparent, not left as painted.
    EXPECT_EQ(Hex(scene.At(7, 7)), Hex(0));
}

TEST(Painter, GeometryAtTheEndsOfTheIntRangeDrawsWithinTheTarget)
{
    ScopedSkin skin(
        {{"g.xml", Bytes("<Window size=\"16,16\"><HorizontalLayout>"
                         "<Control name=\"a\" width=\"2000000000\" bkcolor=\"#FF0000FF\"/>"
                         "<Control name=\"b\" width=\"2000000000\" bkcolor=\"#FFFF0000\"/>"
                         "<Control name=\"far\" float=\"true\" pos=\"2147483647,0\" width=\"2147483647\" "
                         "height=\"4\" bkimage=\"file='c.png' corner='1,1,1,1'\"/>"
                         "<Text name=\"all\" float=\"true\" pos=\"-1000000000,-1000000000\" width=\"2147483647\" "
                         "height=\"2147483647\" "
                         "text=\"t\" borderround=\"2147483647,-2147483648\" textpadding=\"-2147483648,0,2147483647,0\" "
                         "bkimage=\"file='c.png' corner='3,3,3,3'\"/>"
                         "</HorizontalLayout></Window>")},
         {"c.png", MakePng(6, 6, Solid(6, 6, 0xFF00FF00))}});
    Scene scene;
    ASSERT_TRUE(scene.Build(L"g.xml"));
    // No colours are compared here: the point is that painting such rectangles completes at all,
    // before their positions are checked below.
    scene.Paint();
    // The first child fills the window; the rest lies beyond it or is clipped to it.
    for (const wchar_t* name : {L"a", L"b", L"far", L"all"}) {
        // A sum that wrapped round would turn an edge negative and put it before its opposite one,
        // which these two comparisons catch.
        const Rect& rc = scene.manager.FindControl(name)->GetPos();
        EXPECT_LE(rc.left, rc.right) << name;
        EXPECT_LE(rc.top, rc.bottom) << name;
    }
    // The second child starts where the first ends, at 2000000000. Adding its own width would give
    // 4000000000, beyond an int, so its right edge is held at 2147483647.
    EXPECT_EQ(scene.manager.FindControl(L"b")->GetPos().left, 2000000000);
    EXPECT_EQ(scene.manager.FindControl(L"b")->GetPos().right, 2147483647);
}

TEST(Painter, ImpossibleTextBoxesDrawNothing)
{
    // 65536 x 65537 pixels: the byte count wraps in 32 bits to 65536; such a box is not rasterised.
    struct Case {
        const char* name;
        // A std::string, so that the layout text below can be joined to it with +; two character
        // pointers cannot be added.
        std::string size;
        // The third case is 8196 * 8200 = 67207200 pixels, just over 8192 * 8192 = 67108864. The
        // last is its small counterpart with the same padding, to show that a box of this layout
        // does get drawn when its size is reasonable.
        bool drawn;
    } cases[] = {
        {"a box of 2^32 + 2^16 pixels", "width=\"65536\" height=\"65537\"", false},
        {"a box of 2^31 + 1 pixels", "width=\"2147483647\" height=\"1\"", false},
        {"a box of 8196 x 8200 pixels inside its padding", "width=\"8200\" height=\"8200\"", false},
        {"a box of 2 x 6 pixels inside its padding", "width=\"6\" height=\"6\"", true},
    };
    for (const Case& c : cases) {
        ScopedSkin skin(
            {{"t.xml", Bytes("<Window size=\"8,8\"><HorizontalLayout><Text float=\"true\" pos=\"0,0\" " + c.size +
                             " text=\"huge\" textcolor=\"#FFFF0000\"/></HorizontalLayout></Window>")}});
        Scene scene;
        ASSERT_TRUE(scene.Build(L"t.xml")) << c.name;
        scene.Paint();
        // The box has to be refused before the host is asked to draw text, so the number of calls
        // is checked as well as the pixel.
        EXPECT_EQ(scene.host.text.calls.size(), c.drawn ? 1u : 0u) << c.name;
        EXPECT_EQ(Hex(scene.At(2, 1)), Hex(c.drawn ? 0xFFFF0000 : 0)) << c.name;
    }
}

TEST(Painter, PixelCountsAreCheckedBeforeTheyBecomeSizes)
{
    // The limit is 8192 * 8192 = 67108864 pixels, itself still accepted; one more row is refused.
    // An empty 0x0 is a valid count of 0, which differs from no value. The lowest int is written
    // as -2147483647 - 1 because 2147483648 does not fit an int literal.
    struct Case {
        int width;
        int height;
        std::optional<size_t> expected;
    } cases[] = {
        {0, 0, size_t(0)},          {730, 500, size_t(365000)},          {8192, 8192, size_t(67108864)},
        {8192, 8193, std::nullopt}, {65536, 65537, std::nullopt},        {2147483647, 2147483647, std::nullopt},
        {-1, 10, std::nullopt},     {10, -2147483647 - 1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckedPixelCount(c.width, c.height), c.expected) << c.width << "x" << c.height;
        PixelBuffer buffer(c.width, c.height);
        // A buffer of a refused size reports 0 for both sides, so code that loops over its width
        // and height touches no pixels.
        const bool held = c.expected.has_value();
        EXPECT_EQ(buffer.Width(), held ? c.width : 0) << c.width << "x" << c.height;
        EXPECT_EQ(buffer.Height(), held ? c.height : 0) << c.width << "x" << c.height;
    }
}

TEST(Painter, SliderThumbStandsAtTheValue)
{
    // A 4x2 red thumb on a 20x6 slider from 0 to 100: it travels over the 16 pixels the bar leaves.
    struct Case {
        int value;
        int left;
    } cases[] = {{0, 0}, {50, 8}, {100, 16}, {150, 16}, {-5, 0}};
    for (const Case& c : cases) {
        // The skin is rebuilt for each case because the value is written into the layout itself,
        // so this also covers reading it from the attribute.
        ScopedSkin skin(
            {{"s.xml", Bytes("<Window size=\"20,6\"><Slider height=\"6\" value=\"" + std::to_string(c.value) +
                             "\" thumbimage=\"t.png\" thumbsize=\"4,2\"/></Window>")},
             {"t.png", MakePng(1, 1, {0xFFFF0000})}});
        Scene scene;
        ASSERT_TRUE(scene.Build(L"s.xml"));
        scene.Paint();
        for (int x = 0; x < 20; ++x) {
            // The left edge is (20 - 4) * value / 100, so 50 gives 8 and the thumb covers x 8 to
            // 11. Its height of 2 is centred in the bar's 6, which gives rows 2 and 3; rows 1 and
            // 4 must stay empty.
            const bool inThumb = x >= c.left && x < c.left + 4;
            EXPECT_EQ(Hex(scene.At(x, 2)), Hex(inThumb ? 0xFFFF0000 : 0)) << c.value << " at " << x;
            EXPECT_EQ(Hex(scene.At(x, 3)), Hex(inThumb ? 0xFFFF0000 : 0)) << c.value << " at " << x;
            EXPECT_EQ(Hex(scene.At(x, 1)), Hex(0)) << c.value << " at " << x;
            EXPECT_EQ(Hex(scene.At(x, 4)), Hex(0)) << c.value << " at " << x;
        }
    }
    // A thumb wider than the bar stands at its left end; a reversed range reads as min to min + 1.
    EXPECT_EQ(CSliderUI::ThumbRect({0, 0, 20, 6}, {4, 2}, 0, 100, 50), (Rect{8, 2, 12, 4}));
    // The travel of 20 - 30 would be negative and move the thumb left of the bar; it counts as
    // none. The thumb keeps its full width and so extends beyond the right end.
    EXPECT_EQ(CSliderUI::ThumbRect({0, 0, 20, 6}, {30, 2}, 0, 100, 50), (Rect{0, 2, 30, 4}));
    EXPECT_EQ(CSliderUI::ThumbRect({0, 0, 20, 6}, {4, 2}, 100, 0, 100), (Rect{0, 2, 4, 4}));
    // The range 100 to 0 is read as 100 to 101, so 101 is its top and the thumb stands at the far
    // end, 20 - 4 = 16.
    EXPECT_EQ(CSliderUI::ThumbRect({0, 0, 20, 6}, {4, 2}, 100, 0, 101), (Rect{16, 2, 20, 4}));
}
