// A view of 32-bit pixels owned by someone else: premultiplied BGRA, as a top-down DIB section holds them.
#pragma once

#include "toolkit/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One pixel: B in the low byte, then G, R and A, with the colour channels multiplied by A / 255.
using PremultipliedBgra = uint32_t;

constexpr PremultipliedBgra MakePremultiplied(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// The most pixels an image, a frame or a text box may have: 2^26, an 8192 by 8192 square. Their
// byte counts, four bytes a pixel, then fit a 32-bit size_t.
constexpr size_t kMaxImagePixels = size_t(1) << 26;

// The pixel count of a width-by-height image, multiplied without wrapping on any target; nothing
// for a negative side or more than kMaxImagePixels pixels, a size nothing can be drawn at.
inline std::optional<size_t> CheckedPixelCount(int width, int height)
{
    if (width < 0 || height < 0) return std::nullopt;
    const unsigned long long count = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    if (count > kMaxImagePixels) return std::nullopt;
    return static_cast<size_t>(count);
}

struct PixelBufferView {
    PremultipliedBgra* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels, from one row to the next

    PremultipliedBgra* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
    PremultipliedBgra& At(int x, int y) const { return Row(y)[x]; }
    Rect Bounds() const { return {0, 0, width, height}; }
};

// Owns its pixels; for off-screen images and tests. An impossible size gives an empty buffer.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height, PremultipliedBgra fill = 0)
    {
        const std::optional<size_t> count = CheckedPixelCount(width, height);
        if (!count) return;
        m_width = width;
        m_height = height;
        m_pixels.assign(*count, fill);
    }

    PixelBufferView View() { return {m_pixels.data(), m_width, m_height, m_width}; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PremultipliedBgra At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<PremultipliedBgra> m_pixels;
};
