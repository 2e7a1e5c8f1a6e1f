// Draws the eleven skin images, each at its size and at twice its size ("name@2x.png", for
// screens above 100 %), and the application icon, and writes them as PNG and ICO files.
//
// Usage: skin-art <skin folder> <icon file> [font file]
// Everything is drawn in code from simple shapes, so the output is the same on every run, and
// the larger images are drawn by the same code, not enlarged.
#include "tools/skin-art/Canvas.h"
#include "tools/skin-art/IconWriter.h"
#include "tools/skin-art/Palette.h"
#include "tools/skin-art/PngWriter.h"
#include "tools/skin-art/Shapes.h"
#include "tools/skin-art/TextRenderer.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace SkinArt;

namespace {

const char* const kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

void FillAll(Canvas& c, const Shape& shape, const Paint& paint)
{
    c.Fill(shape, paint, 0, 0, c.Width(), c.Height());
}

std::vector<uint8_t> RgbaPng(const Canvas& c)
{
    return EncodeRgbaPng(c.PixelWidth(), c.PixelHeight(), c.ToRgba8());
}

std::vector<uint8_t> PalettePng(const Canvas& c, int bitDepth)
{
    const PaletteImage image = Quantize(c.ToRgba8(), size_t(1) << bitDepth);
    return EncodePalettePng(c.PixelWidth(), c.PixelHeight(), image.indices, image.palette, bitDepth);
}

// The text in the style, at the canvas's scale, centred in [l, r) x [t, b) of the image's units.
Mask Label(const TextRenderer& text, const Canvas& c, const std::u32string& label, TextStyle style, int l, int t, int r,
           int b)
{
    const int k = c.Scale();
    style.pixelHeight *= static_cast<float>(k);
    style.letterSpacing *= static_cast<float>(k);
    style.boldPixels *= k;
    Mask mask = text.Render(label, style);
    CenterMask(mask, l * k, t * k, r * k, b * k);
    return mask;
}

Shape Cross(float cx, float cy, float half, float width)
{
    return Union({Segment({cx - half, cy - half}, {cx + half, cy + half}, width),
                  Segment({cx + half, cy - half}, {cx - half, cy + half}, width)});
}

// The main frame: a teal panel inside a transparent margin, with a picture of the product's
// devices and the goodbye lines.
Canvas DrawUninstall(const TextRenderer& text, int scale)
{
    Canvas c(730, 500, scale);
    c.Fill(RoundRect(30, 29, 700, 471, 0), HorizontalGradient(30, 700, {Hex(0x14C2C8), Hex(0x2ADFDD)}), 30, 29, 700,
           471);

    const Rgba frame = Hex(0x24344D);
    // Blue blob behind the devices.
    FillAll(c,
            Union({Ellipse(360, 170, 98, 62), Ellipse(302, 140, 42, 36), Ellipse(418, 198, 44, 38),
                   Ellipse(330, 212, 52, 28)}),
            Solid(Hex(0x3E8EDE)));
    // Browser window.
    FillAll(c, RoundRect(282, 82, 398, 168, 5), Solid(Hex(0xF7FBFF)));
    FillAll(c, Intersection(RoundRect(282, 82, 398, 168, 5), RoundRect(282, 82, 398, 96, 0)), Solid(Hex(0x2F6FB8)));
    for (int i = 0; i < 3; ++i)
        FillAll(c, Ellipse(290.0f + 7.0f * static_cast<float>(i), 89, 2.2f, 2.2f), Solid(Hex(0xFFFFFF)));
    FillAll(c, RoundRect(314, 85, 392, 93, 3), Solid(Hex(0xD6E6F5)));
    FillAll(c, RoundRect(290, 102, 330, 132, 2), Solid(Hex(0x9FD0F5)));
    FillAll(c, Polygon({{292, 130}, {304, 114}, {312, 124}, {318, 118}, {328, 130}}), Solid(Hex(0x3E8EDE)));
    FillAll(c,
            Union({RoundRect(338, 104, 388, 108, 2), RoundRect(338, 114, 378, 118, 2), RoundRect(338, 124, 384, 128, 2),
                   RoundRect(290, 140, 388, 144, 2), RoundRect(290, 150, 356, 154, 2)}),
            Solid(Hex(0xC9D6E3)));
    // Tablet, partly behind the laptop.
    FillAll(c, RoundRect(402, 92, 458, 170, 7), Solid(frame));
    FillAll(c, RoundRect(407, 100, 453, 160, 2), Solid(Hex(0x7FC7F7)));
    FillAll(c, Ellipse(430, 165, 2.5f, 2.5f), Solid(Hex(0x8FA3B8)));
    // Laptop.
    FillAll(c, RoundRect(325, 150, 437, 218, 6), Solid(frame));
    FillAll(c, RoundRect(331, 156, 431, 212, 2), Solid(Hex(0xCDEBFF)));
    const float bars[] = {22, 34, 16, 40, 28};
    for (int i = 0; i < 5; ++i) {
        const float left = 342.0f + 16.0f * static_cast<float>(i);
        FillAll(c, RoundRect(left, 206 - bars[i], left + 10, 206, 1), Solid(Hex(i % 2 ? 0x2ADFDD : 0x3E8EDE)));
    }
    FillAll(c, Polygon({{312, 218}, {450, 218}, {442, 229}, {320, 229}}), Solid(Hex(0xB8C4D0)));
    FillAll(c, RoundRect(364, 218, 398, 222, 2), Solid(Hex(0x8C99A6)));
    // Phone.
    FillAll(c, RoundRect(264, 160, 298, 226, 6), Solid(frame));
    FillAll(c, RoundRect(268, 168, 294, 216, 1), Solid(Hex(0x9FD8FF)));
    FillAll(c, RoundRect(276, 163, 286, 165.5f, 1), Solid(Hex(0x5A6B80)));
    FillAll(c, Ellipse(281, 221, 2.5f, 2.5f), Solid(Hex(0x5A6B80)));

    // Two lines of heavy, slanted white text.
    TextStyle style;
    style.pixelHeight = 29;
    style.letterSpacing = 9;
    style.boldPixels = 1;
    style.slant = 0.12f;
    Mask first = Label(text, c, U"感谢您的使用", style, 265, 276, 468, 301);
    Mask second = Label(text, c, U"我们下次再见", style, 265, 302, 468, 327);
    c.FillMask(first, Solid(Hex(0xFFFFFF)));
    c.FillMask(second, Solid(Hex(0xFFFFFF)));
    return c;
}

// A picture button: three states of 50 rows, each a 40-pixel-high body with round ends.
struct ButtonState {
    Paint body;
    Rgba textColour;
};

Canvas DrawButton(const TextRenderer& text, const std::u32string& label, const ButtonState (&states)[3], int scale)
{
    Canvas c(190, 150, scale);
    TextStyle style;
    style.pixelHeight = 20;
    style.boldPixels = 0;
    for (int i = 0; i < 3; ++i) {
        const float top = 50.0f * static_cast<float>(i);
        c.Fill(RoundRect(0, top + 5, 190, top + 45, 20), states[i].body, 0, 0, 190, 150);
        Mask m = Label(text, c, label, style, 0, static_cast<int>(top) + 5, 190, static_cast<int>(top) + 45);
        c.FillMask(m, Solid(states[i].textColour));
    }
    return c;
}

Canvas DrawClose(int scale)
{
    Canvas c(30, 72, scale);
    FillAll(c, Cross(15, 12, 5, 1.6f), Solid(Hex(0x746F7B)));
    c.Fill(RoundRect(0, 24, 30, 48, 0), Solid(Hex(0xFF1721)), 0, 24, 30, 48);
    FillAll(c, Cross(15, 36, 5, 1.8f), Solid(Hex(0xFFFFFF)));
    c.Fill(RoundRect(0, 48, 30, 72, 0), Solid(Hex(0xF1707A)), 0, 48, 30, 72);
    FillAll(c, Cross(15, 60, 5, 1.8f), Solid(Hex(0xFFFFFF)));
    return c;
}

Canvas DrawCloseStrip(int scale)
{
    Canvas c(80, 20, scale);
    const uint32_t colours[4] = {0x555555, 0xFF8C1A, 0x555555, 0xBBBBBB};
    for (int i = 0; i < 4; ++i)
        FillAll(c, Cross(10.0f + 20.0f * static_cast<float>(i), 10, 4.5f, 2.0f), Solid(Hex(colours[i])));
    return c;
}

Canvas DrawProgressFill(int scale)
{
    Canvas c(500, 8, scale);
    FillAll(c, RoundRect(0, 0, 500, 8, 4), HorizontalGradient(0, 500, {Hex(0x0000FF), Hex(0x387ACD), Hex(0x009B76)}));
    return c;
}

Canvas DrawProgressTrack(int scale)
{
    Canvas c(500, 10, scale);
    FillAll(c, RoundRect(0, 0, 500, 10, 5), Solid(Hex(0x000000)));
    return c;
}

Canvas DrawCountdownBox(int scale)
{
    Canvas c(57, 54, scale);
    FillAll(c, RoundRect(0, 0, 57, 54, 4), Solid(Hex(0xFD5C58)));
    return c;
}

Canvas DrawColon(int scale)
{
    Canvas c(7, 23, scale);
    FillAll(c, Union({Ellipse(3.5f, 3.5f, 3.5f, 3.5f), Ellipse(3.5f, 19.5f, 3.5f, 3.5f)}), Solid(Hex(0xFD5C58)));
    return c;
}

// The coupon window: a cream letter card rising out of an open red envelope.
Canvas DrawCouponBackground(int scale)
{
    Canvas c(451, 448, scale);
    // Back of the envelope, seen at both sides of the card.
    FillAll(c, RoundRect(0, 142, 451, 440, 10), Solid(Hex(0xD63A30)));
    // The card with its thin orange inner line.
    FillAll(c, RoundRect(13, 0, 438, 310, 18), Solid(Hex(0xFCF4DF)));
    FillAll(c, RoundRectOutline(21, 8, 430, 330, 12, 1.5f), Solid(Hex(0xF4A259)));
    // Two blue confetti strokes.
    FillAll(c, Segment({44, 62}, {58, 52}, 4), Solid(Hex(0x3D8BF2)));
    FillAll(c, Segment({394, 184}, {404, 198}, 4), Solid(Hex(0x3D8BF2)));
    // Front pocket with its V-shaped notch, shading from salmon to red.
    const Shape pocket = Intersection(Polygon({{0, 246}, {225.5f, 294}, {451, 246}, {451, 448}, {0, 448}}),
                                      RoundRect(0, 200, 451, 448, 24));
    FillAll(c, pocket, HorizontalGradient(0, 451, {Hex(0xF6876B), Hex(0xE43B30)}));
    // A lighter fold along the notch.
    FillAll(c, Union({Segment({2, 246.5f}, {225.5f, 294}, 2), Segment({225.5f, 294}, {449, 246.5f}, 2)}),
            Solid(Hex(0xFFB49C, 0.8f)));
    // Pale pink panel for the buttons.
    FillAll(c, RoundRect(182, 319, 422, 421, 12), Solid(Hex(0xFDE4DE)));
    return c;
}

// The application icon: a teal tile with a white bin.
IconImage DrawIcon(int n)
{
    const float s = static_cast<float>(n) / 48.0f;
    Canvas c(n, n);
    FillAll(c, RoundRect(1 * s, 1 * s, 47 * s, 47 * s, 9 * s),
            HorizontalGradient(0, static_cast<float>(n), {Hex(0x14C2C8), Hex(0x2ADFDD)}));
    const Paint white = Solid(Hex(0xFFFFFF));
    FillAll(c, RoundRect(20 * s, 8 * s, 28 * s, 13 * s, 1.5f * s), white);
    FillAll(c, RoundRect(11 * s, 12 * s, 37 * s, 16 * s, 1.5f * s), white);
    FillAll(c, Polygon({{14 * s, 18 * s}, {34 * s, 18 * s}, {32 * s, 40 * s}, {16 * s, 40 * s}}), white);
    const Paint slit = Solid(Hex(0x1BCBCF));
    for (int i = 0; i < 3; ++i) {
        const float x = (19.5f + 4.5f * static_cast<float>(i)) * s;
        FillAll(c, RoundRect(x, 22 * s, x + 2.5f * s, 36 * s, 1 * s), slit);
    }
    IconImage image;
    image.size = n;
    image.rgba = c.ToRgba8();
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <skin folder> <icon file> [font file]\n", argv[0]);
        return 2;
    }
    const std::string skin = argv[1];
    TextRenderer text;
    if (!text.Load(argc > 3 ? argv[3] : kDefaultFont)) {
        std::fprintf(stderr, "cannot load the font\n");
        return 1;
    }

    const Rgba white = Hex(0xFFFFFF);
    const Paint blue = HorizontalGradient(0, 190, {Hex(0x70BBEB), Hex(0x1E87CD)});
    const ButtonState grey[3] = {{Solid(Hex(0xE8EBED)), Hex(0x8D8D8D)},
                                 {Solid(Hex(0xB5B5B5)), Hex(0xE8EBED)},
                                 {Solid(Hex(0xE8EBED)), Hex(0x8D8D8D)}};
    const ButtonState blues[3] = {{blue, white}, {Solid(Hex(0x58A0DD)), white}, {blue, white}};

    struct Output {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    int failures = 0;
    for (int scale : {1, 2}) {
        const Output outputs[] = {
            {"uninstall", RgbaPng(DrawUninstall(text, scale))},
            {"couponbk", PalettePng(DrawCouponBackground(scale), 8)},
            {"coupon_time", PalettePng(DrawCountdownBox(scale), 8)},
            {"coupon_mh", PalettePng(DrawColon(scale), 8)},
            {"close", RgbaPng(DrawClose(scale))},
            {"close_btn", PalettePng(DrawCloseStrip(scale), 4)},
            {"uninst_ok", RgbaPng(DrawButton(text, U"卸载", grey, scale))},
            {"giveup", RgbaPng(DrawButton(text, U"再想想", blues, scale))},
            {"uninst_finish", RgbaPng(DrawButton(text, U"再见", blues, scale))},
            {"progress_top", RgbaPng(DrawProgressFill(scale))},
            {"progress_bottom", RgbaPng(DrawProgressTrack(scale))},
        };
        // The toolkit looks for "name@2x.png" above 100 %.
        const std::string suffix = scale == 1 ? ".png" : "@2x.png";
        for (const Output& out : outputs)
            if (!WriteFile(skin + "/" + out.name + suffix, out.bytes)) {
                std::fprintf(stderr, "cannot write %s/%s%s\n", skin.c_str(), out.name, suffix.c_str());
                ++failures;
            }
    }
    if (!WriteFile(argv[2], EncodeIcon({DrawIcon(16), DrawIcon(32), DrawIcon(48)}))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
