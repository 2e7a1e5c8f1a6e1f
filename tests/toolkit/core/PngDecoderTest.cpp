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
    auto premultiplied = [](uint32_t argb) {
        uint32_t a = argb >> 24;
        auto channel = [a](uint32_t c) { return uint32_t(std::lround(c * a / 255.0)); };
        return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
               channel(argb & 0xFF);
    };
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
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->bAlpha, c.alpha) << c.name;
        int wrong = 0;
        for (int i = 0; i < c.width * c.height; ++i)
            if (image->At(i % c.width, i / c.width) != premultiplied(argb[size_t(i)]) && wrong++ == 0)
                ADD_FAILURE() << c.name << ": pixel " << i << " is " << Hex(image->At(i % c.width, i / c.width))
                              << ", not " << Hex(premultiplied(argb[size_t(i)]));
        EXPECT_EQ(wrong, 0) << c.name;
    }
}
