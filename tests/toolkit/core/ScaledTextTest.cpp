// Text at 200 % through a real font rasteriser: glyphs drawn at the scaled size keep edges as
// sharp as at 100 %, which a picture of the text stretched to twice its size would not.
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "tests/toolkit/core/SkinFixture.h"
#include "tools/skin-preview/TrueTypeTextRasterizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The share of inked pixels that are only partly covered: the soft edge of the glyphs.
struct Ink {
    int full = 0;
    int partial = 0;
    double coverage = 0;  // the sum of every pixel's coverage: the inked area
    double EdgeShare() const { return full + partial == 0 ? 1.0 : static_cast<double>(partial) / (full + partial); }
};

Ink PaintLabel(TrueTypeTextRasterizer& text, unsigned dpi)
{
    ScopedSkin skin(
        {{"w.xml", Bytes("<Window size=\"200,40\"><Label text=\"卸载 Mendara 再见\" font=\"1\" "
                         "textcolor=\"#FFFFFFFF\"/><Font id=\"1\" name=\"微软雅黑\" size=\"20\" bold=\"true\"/>"
                         "</Window>")}});
    CPaintManagerUI manager;
    TestHost host(&manager);
    manager.Init(&host);
    manager.SetTextRasterizer(&text);
    manager.SetScale(DisplayScale(dpi));
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"w.xml", nullptr, nullptr, &manager, nullptr);
    Ink ink;
    if (root == nullptr) return ink;
    manager.AttachDialog(root);
    const Size size = manager.GetDeviceClientSize();
    PixelBuffer frame(size.cx, size.cy);
    manager.Render(frame.View(), {0, 0, size.cx, size.cy});
    // White text on transparent black: the red channel is the coverage.
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const unsigned v = (frame.At(x, y) >> 16) & 0xFF;
            ink.coverage += v / 255.0;
            if (v >= 250)
                ++ink.full;
            else if (v > 5)
                ++ink.partial;
        }
    return ink;
}

}  // namespace

TEST(ScaledText, GlyphEdgesAtTwiceTheScaleAreAsSharpAsAtOnce)
{
    TrueTypeTextRasterizer text;
    ASSERT_TRUE(text.LoadFont(kFont)) << kFont;
    const Ink at1 = PaintLabel(text, 96);
    const Ink at2 = PaintLabel(text, 192);
    ASSERT_GT(at1.full, 100);
    // Drawn from a font twice the size: about four times the inked area.
    const double ratio = at2.coverage / at1.coverage;
    EXPECT_GT(ratio, 3.4) << at1.coverage << " at 100 %, " << at2.coverage << " at 200 %";
    EXPECT_LT(ratio, 4.6) << at1.coverage << " at 100 %, " << at2.coverage << " at 200 %";
    // The edge stays about a pixel wide while the strokes double: its share of the ink halves. A
    // stretched picture of the text would keep the share (its edges two pixels wide).
    EXPECT_LT(at2.EdgeShare(), 0.75 * at1.EdgeShare())
        << at1.EdgeShare() << " at 100 %, " << at2.EdgeShare() << " at 200 %";
}
