// Decoding: premultiplied BGRA pixels from PNG images of every mix of alpha.
#include "toolkit/core/PngDecoder.h"
#include "tests/toolkit/core/SkinFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// Decoded pixels are premultiplied BGRA whatever mix of opaque, clear and partial pixels an
// image has, on both sides of every 32-pixel stretch and in a short tail.
TEST(PngDecoder, DecodedPixelsArePremultipliedBgra)
{
    // Each colour channel becomes c * a / 255, rounded to nearest. For 0x7F123456, a is 127 and
    // the channels 18, 52 and 86 become 9, 26 and 43, so the expected word is 0x7F091A2B.
    auto premultiplied = [](uint32_t argb) {
        uint32_t a = argb >> 24;
        auto channel = [a](uint32_t c) { return uint32_t(std::lround(c * a / 255.0)); };
        return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
               channel(argb & 0xFF);
    };
    // In the 37 by 5 image index 184 is the last pixel, among the 5 columns past the 32nd; in the
    // 64 by 3 image index 70 is column 6 of row 1. That pixel's alpha of 254 turns 128 into 127,
    // so treating it as opaque would show. The clear image has varied colours under zero alpha,
    // which must all come out as 0.
    struct Case {
        const char* name;
        int width, height;
        uint32_t (*pixel)(int i);  // 0xAARRGGBB of the i-th pixel
        bool alpha;
    } cases[] = {
        {"all opaque", 37, 5, [](int i) { return 0xFF000000u | uint32_t(i * 2654435761u & 0xFFFFFF); }, false},
        {"one partial pixel in the tail", 37, 5,
         [](int i) { return i == 184 ? 0x7F123456u : 0xFF000000u | uint32_t(i * 40503u & 0xFFFFFF); }, true},
        {"one partial pixel mid-image", 64, 3,
         [](int i) { return i == 70 ? 0xFE808080u : 0xFF000000u | uint32_t(i * 40503u & 0xFFFFFF); }, true},
        {"every alpha", 256, 2, [](int i) { return uint32_t(i % 256) << 24 | uint32_t(i * 2654435761u & 0xFFFFFF); },
         true},
        {"all clear", 40, 1, [](int i) { return uint32_t(i * 2654435761u & 0xFFFFFF); }, true},
        {"one pixel", 1, 1, [](int) { return 0xFF102030u; }, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> argb;
        for (int i = 0; i < c.width * c.height; ++i) argb.push_back(c.pixel(i));
        std::vector<uint8_t> png = MakePng(c.width, c.height, argb);
        std::optional<TImageInfoUI> image = DecodeImage(png.data(), png.size());
        // The lines below dereference the optional, so an image that fails to decode has to end
        // the test here.
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->bAlpha, c.alpha) << c.name;
        // The increment runs only after a mismatch, so every bad pixel is counted but only the
        // first is described.
        int wrong = 0;
        for (int i = 0; i < c.width * c.height; ++i)
            if (image->At(i % c.width, i / c.width) != premultiplied(argb[size_t(i)]) && wrong++ == 0)
                ADD_FAILURE() << c.name << ": pixel " << i << " is " << Hex(image->At(i % c.width, i / c.width))
                              << ", not " << Hex(premultiplied(argb[size_t(i)]));
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

namespace {

// An alpha of 255 returns the colour unchanged, and an alpha of 0 gives 0 whatever colour lay
// beneath it.
uint32_t PremultipliedOf(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    auto channel = [a](uint32_t c) { return uint32_t(std::lround(c * a / 255.0)); };
    return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) | channel(argb & 0xFF);
}

// The rows of samples of `bits` bits each, packed from the high bits of each byte on, every row
// starting on a byte.
std::vector<uint8_t> PackSamples(const std::vector<unsigned>& samples, int perRow, int bits)
{
    std::vector<uint8_t> out;
    for (size_t start = 0; start < samples.size(); start += size_t(perRow)) {
        // Counts the bits used in the current row. Starting again at 0 forces a new byte for the
        // next row and leaves the spare low bits of the last byte zero: 13 samples of 4 bits take
        // 7 bytes. The sample count has to be a multiple of perRow, or the inner loop reads past
        // the end.
        unsigned filled = 0;
        for (int i = 0; i < perRow; ++i) {
            const unsigned value = samples[start + size_t(i)];
            if (bits == 16) {
                // PNG stores 16-bit samples high byte first.
                out.push_back(uint8_t(value >> 8));
                out.push_back(uint8_t(value));
                continue;
            }
            if (filled % 8 == 0) out.push_back(0);
            // Samples 0, 1, 2, 3 of 2 bits are shifted by 6, 4, 2 and 0 and make 0x1B. Depths of
            // 1, 2, 4 and 8 divide a byte evenly, so a sample never straddles two bytes; a value
            // too large for its depth would spill into its neighbours.
            out.back() |= uint8_t(value << (8 - bits - filled % 8));
            filled += unsigned(bits);
        }
    }
    return out;
}

}  // namespace

// Every colour type and depth the row decoder reads, with and without transparency, against the
// pixels each sample stands for; and 16-bit samples, which stb_image decodes instead.
TEST(PngDecoder, EveryColourTypeAndDepthGivesItsPixels)
{
    // These six RGB triples have to match kColours entry by entry: one goes into the PNG, the
    // other gives the expected colours. The samples of each palette case stay below 6 and within
    // what their depth can hold.
    const std::vector<uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50};
    auto fromPalette = [](unsigned index) {
        static const uint32_t kColours[] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u,
                                            0xFF0000FFu, 0xFF0A141Eu, 0xFFC86432u};
        return kColours[index];
    };
    struct Case {
        const char* name;
        uint8_t colourType, depth;
        int channels, width, height;
        unsigned (*sample)(int i);  // the i-th sample, channels in order
        // Laid out as the tRNS chunk wants it: one 16-bit key for grey, three for RGB, or one
        // alpha byte per palette index.
        std::vector<uint8_t> transparency;
        bool usePalette;
    } cases[] = {
        {"grey", 0, 8, 1, 7, 5, [](int i) { return unsigned(i * 37 % 256); }, {}, false},
        {"grey with a transparent key", 0, 8, 1, 7, 5, [](int i) { return unsigned(i % 3 * 100); }, {0, 100}, false},
        {"grey and alpha", 4, 8, 2, 6, 4, [](int i) { return unsigned(i * 53 % 256); }, {}, false},
        {"RGB", 2, 8, 3, 9, 5, [](int i) { return unsigned(i * 29 % 256); }, {}, false},
        {"RGB with a transparent key",
         2,
         8,
         3,
         9,
         5,
         [](int i) { return unsigned(i % 2 * 200); },
         {0, 0, 0, 200, 0, 0},
         false},
        {"palette of 8 bits, partly transparent",
         3,
         8,
         1,
         13,
         4,
         [](int i) { return unsigned(i % 6); },
         {0, 128, 255},
         true},
        {"palette of 4 bits", 3, 4, 1, 13, 4, [](int i) { return unsigned(i * 7 % 6); }, {}, true},
        {"palette of 2 bits", 3, 2, 1, 11, 4, [](int i) { return unsigned(i * 5 % 4); }, {}, true},
        {"palette of 1 bit", 3, 1, 1, 11, 6, [](int i) { return unsigned(i * 3 % 7 % 2); }, {}, true},
        {"RGBA of 16 bits", 6, 16, 4, 5, 3, [](int i) { return unsigned(i * 4099 % 65536); }, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> samples;
        for (int i = 0; i < c.width * c.height * c.channels; ++i) samples.push_back(c.sample(i));
        RawPng raw;
        raw.width = c.width;
        raw.height = c.height;
        raw.colourType = c.colourType;
        raw.depth = c.depth;
        raw.rows = PackSamples(samples, c.width * c.channels, c.depth);
        if (c.usePalette) raw.palette = palette;
        raw.transparency = c.transparency;
        const std::vector<uint8_t> png = WritePng(raw);
        std::optional<TImageInfoUI> image = DecodeImage(png.data(), png.size());
        ASSERT_TRUE(image) << c.name;
        ASSERT_EQ(image->nWidth, c.width) << c.name;
        ASSERT_EQ(image->nHeight, c.height) << c.name;
        bool anyAlpha = false;
        for (int p = 0; p < c.width * c.height; ++p) {
            const unsigned* s = samples.data() + size_t(p) * size_t(c.channels);
            uint32_t argb = 0;
            switch (c.colourType) {
            case 0:
                argb = 0xFF000000u | s[0] * 0x010101u;
                // The key's high byte comes first and is 0 for 8-bit samples, so only the second
                // byte is compared. With key 100, the repeating samples 0, 100, 200 make every
                // third pixel wholly clear.
                if (!c.transparency.empty() && s[0] == c.transparency[1]) argb = 0;
                break;
            case 4: argb = (s[1] << 24) | s[0] * 0x010101u; break;
            case 2:
                argb = 0xFF000000u | (s[0] << 16) | (s[1] << 8) | s[2];
                // The samples alternate between 0 and 200, so even pixels read 0, 200, 0 and match
                // the key, while odd ones read 200, 0, 200 and stay opaque.
                if (!c.transparency.empty() && s[0] == c.transparency[1] && s[1] == c.transparency[3] &&
                    s[2] == c.transparency[5])
                    argb = 0;
                break;
            case 3:
                argb = fromPalette(s[0]);
                // Indexes past the end of the transparency list stay opaque. Index 1 has alpha
                // 128, so its red becomes 0x80FF0000, then 0x80800000 once premultiplied.
                if (s[0] < c.transparency.size()) argb = (argb & 0xFFFFFFu) | (uint32_t(c.transparency[s[0]]) << 24);
                break;
            // Only the high byte of a 16-bit sample counts: the first pixel's samples 0, 0x1003,
            // 0x2006 and 0x3009 give 0x30001020.
            default: argb = ((s[3] >> 8) << 24) | ((s[0] >> 8) << 16) | ((s[1] >> 8) << 8) | (s[2] >> 8); break;
            }
            // The expected flag follows the pixels themselves, not the colour type or the presence
            // of a transparency list.
            anyAlpha |= (argb >> 24) != 0xFF;
            ASSERT_EQ(Hex(image->At(p % c.width, p / c.width)), Hex(PremultipliedOf(argb)))
                << c.name << ": pixel " << p;
        }
        EXPECT_EQ(image->bAlpha, anyAlpha) << c.name;
    }
}

// Flat pictures are kept as runs, others as pixels, also one that turns busy after flat rows;
// either way every pixel reads back, one at a time and in spans that start inside a run.
TEST(PngDecoder, FlatPicturesAreKeptAsRunsAndReadBackWhole)
{
    // The last picture is flat for 16 of its 32 rows and must still end up as pixels, so the
    // opening rows alone cannot settle how a picture is kept.
    struct Case {
        const char* name;
        uint32_t (*pixel)(int x, int y);
        bool runs;
    } cases[] = {
        {"bands", [](int x, int y) { return y < 10   ? 0xFF2080C0u
                                            : x < 30 ? 0x80FFFFFFu
                                                     : 0u; }, true},
        {"noise", [](int x, int y) { return 0xFF000000u | uint32_t((x * 131 + y * 977) * 2654435761u >> 8); }, false},
        {"flat rows, then noise",
         [](int x, int y) { return y < 16 ? 0xFF336699u : 0xFF000000u | uint32_t((x + 64 * y) * 2654435761u >> 8); },
         false},
    };
    const int width = 64, height = 32;
    for (const Case& c : cases) {
        std::vector<uint32_t> argb;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) argb.push_back(c.pixel(x, y));
        const std::vector<uint8_t> png = MakePng(width, height, argb);
        std::optional<TImageInfoUI> image = DecodeImage(png.data(), png.size());
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->IsRuns(), c.runs) << c.name;
        std::vector<PremultipliedBgra> scratch(width);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(Hex(image->At(x, y)), Hex(PremultipliedOf(c.pixel(x, y)))) << c.name << " " << x << "," << y;
            // In the bands picture this span covers x 27 to 35, so from row 10 on it takes the
            // last 3 pixels of the half-transparent run and then 6 clear ones. The result is read
            // through the returned pointer, not through scratch.
            const int from = 27, count = 9;
            const PremultipliedBgra* span = image->Span(y, from, count, scratch.data());
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(Hex(span[i]), Hex(PremultipliedOf(c.pixel(from + i, y)))) << c.name << " span " << y;
        }
    }
}
