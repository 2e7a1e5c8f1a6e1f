// Decoding skin images through stb_image into premultiplied BGRA, kept as runs where that pays.
#include "toolkit/core/PngDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// stb_image allocates what the image keeps: with the C heap, which PixelsFree returns it to.
#define STBI_MALLOC(size) std::malloc(size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

// RGBA bytes, read as one little-endian word (R | G << 8 | B << 16 | A << 24), to premultiplied
// BGRA. Branch-free, two channels at a time: R and B share one multiplication, G takes another.
inline PremultipliedBgra PremultiplyRgba(uint32_t word)
{
    uint32_t a = word >> 24;
    uint32_t rb = (word & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = ((word >> 8) & 0xFFu) * a + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return (a << 24) | ((rb & 0xFFu) << 16) | (g << 8) | (rb >> 16);
}

// The same for an opaque pixel, where premultiplying changes nothing: only R and B swap places.
// Rotating the word by 16 bits swaps them (and G with A, which stay from the word itself).
inline PremultipliedBgra SwapRgbaToBgra(uint32_t word)
{
    return (word & 0xFF00FF00u) | (((word << 16) | (word >> 16)) & 0x00FF00FFu);
}

// Converts n pixels in place; true when some pixel has alpha below 255. A run that is wholly
// opaque, as most of a skin image is, only swaps channels; one wholly clear, as the margins
// around a shaped window are, becomes zeros. Every loop is branch-free, so each vectorises.
inline bool ConvertRun(PremultipliedBgra* pixels, size_t n)
{
    uint32_t allAlpha = 0xFFu;
    uint32_t anyAlpha = 0;
    for (size_t i = 0; i < n; ++i) {
        allAlpha &= pixels[i] >> 24;
        anyAlpha |= pixels[i] >> 24;
    }
    if (allAlpha == 0xFFu) {
        for (size_t i = 0; i < n; ++i) pixels[i] = SwapRgbaToBgra(pixels[i]);
        return false;
    }
    if (anyAlpha == 0) {
        std::fill(pixels, pixels + n, PremultipliedBgra{0});
        return true;
    }
    for (size_t i = 0; i < n; ++i) pixels[i] = PremultiplyRgba(pixels[i]);
    return true;
}

// How many runs of one colour the rows of `pixels` (width by height) make at the most, counted
// until there are more than `limit`.
size_t CountRuns(const PremultipliedBgra* pixels, int width, int height, size_t limit)
{
    size_t runs = 0;
    for (int y = 0; y < height && runs <= limit; ++y) {
        const PremultipliedBgra* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        runs += 1 + static_cast<size_t>(width) / 0xFFFF;
        for (int x = 1; x < width; ++x) runs += row[x] != row[x - 1];
    }
    return runs;
}

// Keeps `image`'s pixels (width by height, premultiplied) as runs of one colour per row, where
// the runs take at most half the pixels' size; false, with no runs kept, where they do not pay.
// Counted first, so that a busy picture costs one look and a flat one no growing of buffers.
bool KeepAsRuns(const PremultipliedBgra* pixels, int width, int height, TImageInfoUI& image)
{
    // Six bytes a run against four a pixel.
    const size_t limit = static_cast<size_t>(width) * static_cast<size_t>(height) * 2 / 6;
    const size_t runs = CountRuns(pixels, width, height, limit);
    if (runs > limit) return false;
    image.rowRuns.reserve(static_cast<size_t>(height) + 1);
    image.runColours.reserve(runs);
    image.runLengths.reserve(runs);
    image.rowRuns.push_back(0);
    for (int y = 0; y < height; ++y) {
        const PremultipliedBgra* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width;) {
            const PremultipliedBgra colour = row[x];
            const int most = std::min(width - x, 0xFFFF);
            int n = 1;
            // Four pixels a step while they are all the run's colour: flat rows are mostly that.
            while (n + 4 <= most && ((row[x + n] ^ colour) | (row[x + n + 1] ^ colour) | (row[x + n + 2] ^ colour) |
                                     (row[x + n + 3] ^ colour)) == 0)
                n += 4;
            while (n < most && row[x + n] == colour) ++n;
            image.runColours.push_back(colour);
            image.runLengths.push_back(static_cast<uint16_t>(n));
            x += n;
        }
        image.rowRuns.push_back(static_cast<uint32_t>(image.runColours.size()));
    }
    return true;
}

}  // namespace

std::optional<TImageInfoUI> DecodeImage(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // An image too large to draw is not decoded at all.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) || w <= 0 || h <= 0 ||
        !CheckedPixelCount(w, h))
        return std::nullopt;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (rgba == nullptr || !CheckedPixelCount(w, h)) {
        stbi_image_free(rgba);
        return std::nullopt;
    }
    TImageInfoUI image;
    image.nWidth = w;
    image.nHeight = h;
    // RGBA bytes become premultiplied BGRA words in the same buffer (malloc'd, so aligned).
    PremultipliedBgra* pixels = reinterpret_cast<PremultipliedBgra*>(rgba);
    image.pPixels.reset(pixels);
    const size_t count = static_cast<size_t>(w) * h;
    constexpr size_t kRun = 32;
    bool alpha = false;
    for (size_t start = 0; start < count; start += kRun)
        alpha |= ConvertRun(pixels + start, std::min(kRun, count - start));
    image.bAlpha = alpha;
    // Flat art, as most skin pictures are, is kept as its runs, and its pixels go back at once.
    if (KeepAsRuns(pixels, w, h, image)) image.pPixels.reset();
    return image;
}
