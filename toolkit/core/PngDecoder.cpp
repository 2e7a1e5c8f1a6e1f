// Decoding skin images: common PNGs a row at a time, anything else through
// stb_image, both into premultiplied BGRA.
#include "toolkit/core/PngDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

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

// Rows of premultiplied pixels, kept as runs of one colour while the runs take at most half the
// pixels' size, else (from the row where they stop paying) as every pixel.
class ImageRows {
public:
    ImageRows(int width, int height) : m_nWidth(width), m_nHeight(height)
    {
        m_image.nWidth = width;
        m_image.nHeight = height;
        m_image.rowRuns.reserve(static_cast<size_t>(height) + 1);
        m_image.rowRuns.push_back(0);
    }

    // Takes the next row; false when there is no memory for the pixels.
    bool Add(const PremultipliedBgra* row)
    {
        uint32_t all = 0xFFu;
        for (int x = 0; x < m_nWidth; ++x) all &= row[x] >> 24;
        if (all != 0xFFu) m_image.bAlpha = true;
        if (m_image.pPixels) {
            std::copy(row, row + m_nWidth, m_image.pPixels.get() + static_cast<size_t>(m_nRows++) * m_nWidth);
            return true;
        }
        for (int x = 0; x < m_nWidth;) {
            int n = 1;
            while (x + n < m_nWidth && row[x + n] == row[x] && n < 0xFFFF) ++n;
            m_image.runColours.push_back(row[x]);
            m_image.runLengths.push_back(static_cast<uint16_t>(n));
            x += n;
        }
        m_image.rowRuns.push_back(static_cast<uint32_t>(m_image.runColours.size()));
        ++m_nRows;
        // Six bytes a run against four a pixel.
        const size_t pixels = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
        if (m_image.runColours.size() * 6 > pixels * 2) return ToPixels();
        return true;
    }

    TImageInfoUI Finish()
    {
        m_image.runColours.shrink_to_fit();
        m_image.runLengths.shrink_to_fit();
        return std::move(m_image);
    }

private:
    bool ToPixels()
    {
        const size_t pixels = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
        PremultipliedBgra* all = static_cast<PremultipliedBgra*>(std::malloc(pixels * sizeof(PremultipliedBgra)));
        if (all == nullptr) return false;
        for (int y = 0; y < m_nRows; ++y) {
            PremultipliedBgra* row = all + static_cast<size_t>(y) * m_nWidth;
            m_image.Span(y, 0, m_nWidth, row);
        }
        m_image.pPixels.reset(all);
        std::vector<uint32_t>().swap(m_image.rowRuns);
        std::vector<PremultipliedBgra>().swap(m_image.runColours);
        std::vector<uint16_t>().swap(m_image.runLengths);
        return true;
    }

    int m_nWidth;
    int m_nHeight;
    int m_nRows = 0;
    TImageInfoUI m_image;
};

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The PNG filters undone on one row, in place, against the row above (zeros for the first).
inline int PaethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The PNG filters undone on one row, in place, against the row above (zeros for the first).
// Each channel of a pixel depends on the same channel of the pixel before: the predictors keep
// those in hand, BPP lanes at a time.
template <size_t BPP>
void UndoPaeth(uint8_t* row, const uint8_t* above, size_t length)
{
    int left[BPP] = {}, upperLeft[BPP] = {};
    for (size_t i = 0; i + BPP <= length; i += BPP) {
        for (size_t k = 0; k < BPP; ++k) {
            const int up = above[i + k];
            const int value = uint8_t(row[i + k] + PaethPredictor(left[k], up, upperLeft[k]));
            row[i + k] = uint8_t(value);
            left[k] = value;
            upperLeft[k] = up;
        }
    }
}

bool Unfilter(uint8_t type, uint8_t* row, const uint8_t* above, size_t length, size_t bpp)
{
    switch (type) {
    case 0: return true;
    case 1:
        for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2: {
        // Eight bytes at a time, each added without carry into the next.
        size_t i = 0;
        for (; i + 8 <= length; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, row + i, 8);
            std::memcpy(&y, above + i, 8);
            const uint64_t low = 0x7F7F7F7F7F7F7F7Full;
            const uint64_t sum = ((x & low) + (y & low)) ^ ((x ^ y) & ~low);
            std::memcpy(row + i, &sum, 8);
        }
        for (; i < length; ++i) row[i] = uint8_t(row[i] + above[i]);
        return true;
    }
    case 3:
        for (size_t i = 0; i < length; ++i) {
            const unsigned left = i >= bpp ? row[i - bpp] : 0;
            row[i] = uint8_t(row[i] + ((left + above[i]) >> 1));
        }
        return true;
    case 4:
        switch (bpp) {
        case 1: UndoPaeth<1>(row, above, length); return true;
        case 2: UndoPaeth<2>(row, above, length); return true;
        case 3: UndoPaeth<3>(row, above, length); return true;
        case 4: UndoPaeth<4>(row, above, length); return true;
        default: return false;
        }
    default: return false;
    }
}

// A PNG of 8 bits a channel (grey, grey and alpha, RGB, RGBA) or with a palette of any depth,
// not interlaced, decoded a row at a time. Nothing for any other PNG, or a damaged one.
std::optional<TImageInfoUI> DecodeRowByRow(const uint8_t* data, size_t size)
{
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return std::nullopt;
    const uint8_t* header = data + 8;
    if (ReadBigEndian32(header) != 13 || std::memcmp(header + 4, "IHDR", 4) != 0) return std::nullopt;
    const uint32_t width = ReadBigEndian32(header + 8), height = ReadBigEndian32(header + 12);
    const uint8_t depth = header[16], colourType = header[17];
    if (header[18] != 0 || header[19] != 0 || header[20] != 0) return std::nullopt;  // deflate, filters, no interlace
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
        !CheckedPixelCount(static_cast<int>(width), static_cast<int>(height)))
        return std::nullopt;
    size_t channels = 0;
    switch (colourType) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return std::nullopt;
    }
    const bool palette = colourType == 3;
    if (palette ? (depth != 1 && depth != 2 && depth != 4 && depth != 8) : depth != 8) return std::nullopt;
    const size_t bpp = palette ? 1 : channels;
    const size_t rowBytes = palette ? (static_cast<size_t>(width) * depth + 7) / 8 : static_cast<size_t>(width) * bpp;

    // The chunks before the image data: the palette and the transparency.
    PremultipliedBgra colours[256] = {};
    size_t paletteSize = 0;
    bool keyed = false;
    uint8_t key[3] = {};
    size_t pos = 8 + 25;
    const uint8_t* firstData = nullptr;
    while (pos + 12 <= size) {
        const uint32_t length = ReadBigEndian32(data + pos);
        const uint8_t* type = data + pos + 4;
        if (length > size - pos - 12) return std::nullopt;
        const uint8_t* body = data + pos + 8;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            firstData = data + pos;
            break;
        }
        if (std::memcmp(type, "PLTE", 4) == 0) {
            if (length % 3 != 0 || length > 768) return std::nullopt;
            paletteSize = length / 3;
            for (size_t i = 0; i < paletteSize; ++i)
                colours[i] = MakePremultiplied(0xFF, body[3 * i], body[3 * i + 1], body[3 * i + 2]);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (palette) {
                if (length > paletteSize) return std::nullopt;
                for (size_t i = 0; i < length; ++i) {
                    const PremultipliedBgra c = colours[i];
                    const uint32_t word =
                        ((c >> 16) & 0xFFu) | (c & 0xFF00u) | ((c & 0xFFu) << 16) | (uint32_t(body[i]) << 24);
                    colours[i] = PremultiplyRgba(word);
                }
            } else if ((colourType == 0 && length == 2) || (colourType == 2 && length == 6)) {
                keyed = true;
                // 8-bit samples in 16-bit fields: only a key below 256 can match.
                for (size_t i = 0; i < length / 2; ++i) {
                    if (body[2 * i] != 0) keyed = false;
                    key[i] = body[2 * i + 1];
                }
            } else {
                return std::nullopt;
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return std::nullopt;
        }
        pos += 12 + length;
    }
    if (firstData == nullptr || (palette && paletteSize == 0)) return std::nullopt;

    // The image data, in one piece when the PNG splits it over several chunks.
    std::vector<uint8_t> joined;
    const uint8_t* packed = firstData + 8;
    size_t packedSize = ReadBigEndian32(firstData);
    for (size_t at = static_cast<size_t>(firstData - data) + 12 + packedSize; at + 12 <= size;) {
        const uint32_t length = ReadBigEndian32(data + at);
        if (length > size - at - 12 || std::memcmp(data + at + 4, "IDAT", 4) != 0) break;
        if (joined.empty()) joined.assign(packed, packed + packedSize);
        joined.insert(joined.end(), data + at + 8, data + at + 8 + length);
        at += 12 + length;
    }
    if (!joined.empty()) {
        packed = joined.data();
        packedSize = joined.size();
    }
    // The filtered rows (each its filter byte first) inflate in one go, the only buffer of the
    // image's size made here, and go as soon as the rows are converted.
    const size_t stride = rowBytes + 1;
    const uint64_t inflatedSize = static_cast<uint64_t>(stride) * height;
    if (inflatedSize > 0x7FFFFFFF || packedSize > 0x7FFFFFFF) return std::nullopt;
    std::unique_ptr<uint8_t[]> inflated(new (std::nothrow) uint8_t[static_cast<size_t>(inflatedSize)]);
    if (!inflated) return std::nullopt;
    const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(inflated.get()), static_cast<int>(inflatedSize),
                                            reinterpret_cast<const char*>(packed), static_cast<int>(packedSize));
    if (got < 0 || static_cast<uint64_t>(got) != inflatedSize) return std::nullopt;
    std::vector<uint8_t>().swap(joined);

    std::vector<uint8_t> zeros(rowBytes, 0);
    std::vector<PremultipliedBgra> converted(width);
    ImageRows rows(static_cast<int>(width), static_cast<int>(height));
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* const filtered = inflated.get() + static_cast<size_t>(row) * stride;
        const uint8_t* above = row > 0 ? filtered - stride + 1 : zeros.data();
        uint8_t* bytes = filtered + 1;
        if (!Unfilter(filtered[0], bytes, above, rowBytes, bpp)) return std::nullopt;
        PremultipliedBgra* out = converted.data();
        switch (colourType) {
        case 6: {
            // RGBA bytes are the words ConvertRun takes (little-endian, as every target is).
            std::memcpy(out, bytes, static_cast<size_t>(width) * 4);
            constexpr uint32_t kRun = 32;
            for (uint32_t x = 0; x < width; x += kRun) ConvertRun(out + x, std::min(kRun, width - x));
            break;
        }
        case 2:
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* p = bytes + 3 * x;
                const bool clear = keyed && p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
                out[x] = clear ? 0 : MakePremultiplied(0xFF, p[0], p[1], p[2]);
            }
            break;
        case 0:
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t g = bytes[x];
                out[x] = keyed && g == key[0] ? 0 : MakePremultiplied(0xFF, g, g, g);
            }
            break;
        case 4:
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t g = bytes[2 * x], a = bytes[2 * x + 1];
                out[x] = PremultiplyRgba(g | (g << 8) | (g << 16) | (a << 24));
            }
            break;
        default: {
            if (depth == 8) {
                for (uint32_t x = 0; x < width; ++x) {
                    if (bytes[x] >= paletteSize) return std::nullopt;
                    out[x] = colours[bytes[x]];
                }
                break;
            }
            const unsigned perByte = 8u / depth, mask = (1u << depth) - 1u;
            for (uint32_t x = 0; x < width; ++x) {
                const unsigned shift = 8u - depth * (x % perByte + 1);
                const unsigned index = (bytes[x / perByte] >> shift) & mask;
                if (index >= paletteSize) return std::nullopt;
                out[x] = colours[index];
            }
            break;
        }
        }
        if (!rows.Add(out)) return std::nullopt;
    }
    return rows.Finish();
}

}  // namespace

void TImageInfoUI::PixelsFree::operator()(PremultipliedBgra* p) const
{
    std::free(p);
}

const PremultipliedBgra* TImageInfoUI::Span(int y, int x, int count, PremultipliedBgra* scratch) const
{
    if (pPixels) return pPixels.get() + static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x);
    ForEachRun(y, x, count, [scratch, count](int offset, int n, PremultipliedBgra colour) {
        PremultipliedBgra* out = scratch + offset;
        // Four at a time while the span has room for them: what a run writes past its end the
        // runs after it overwrite.
        int k = 0;
        for (; k < n && offset + k + 4 <= count; k += 4) {
            out[k] = colour;
            out[k + 1] = colour;
            out[k + 2] = colour;
            out[k + 3] = colour;
        }
        for (; k < n; ++k) out[k] = colour;
    });
    return scratch;
}

PremultipliedBgra TImageInfoUI::At(int x, int y) const
{
    if (pPixels) return pPixels[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)];
    PremultipliedBgra pixel = 0;
    ForEachRun(y, x, 1, [&pixel](int, int, PremultipliedBgra colour) { pixel = colour; });
    return pixel;
}

std::optional<TImageInfoUI> DecodeImage(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return std::nullopt;
    if (std::optional<TImageInfoUI> image = DecodeRowByRow(data, size)) return image;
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
    return image;
}
