// Coverage filling and source-over compositing for the skin artwork.
#include "tools/skin-art/Canvas.h"

#include <algorithm>
#include <cmath>

namespace SkinArt {

// Builds straight colours and paints, and composites them onto a premultiplied float canvas. Fill
// measures how much of each pixel a shape covers, FillMask takes that coverage ready-made, and
// both pass it with the paint's colour to Blend, which puts it over what is already there, so
// later calls land on top of earlier ones. ToRgba8 then divides the alpha out again and leaves the
// canvas unchanged.
Rgba Hex(uint32_t rgb, float alpha)
{
    Rgba c;
    c.r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    c.g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    c.b = static_cast<float>(rgb & 0xFF) / 255.0f;
    c.a = alpha;
    return c;
}

// Interpolates the straight components, alpha included, without clamping t; HorizontalGradient
// does the clamping before it calls.
Rgba Mix(const Rgba& from, const Rgba& to, float t)
{
    Rgba c;
    c.r = from.r + (to.r - from.r) * t;
    c.g = from.g + (to.g - from.g) * t;
    c.b = from.b + (to.b - from.b) * t;
    c.a = from.a + (to.a - from.a) * t;
    return c;
}

Paint Solid(const Rgba& colour)
{
    return [colour](float, float) { return colour; };
}

// Needs at least two stops and x0 different from x1, since the paint divides by their distance and
// reads a pair of neighbouring stops.
Paint HorizontalGradient(float x0, float x1, std::vector<Rgba> stops)
{
    return [x0, x1, stops](float x, float) {
        float t = (x - x0) / (x1 - x0);
        t = std::min(1.0f, std::max(0.0f, t));
        const float scaled = t * static_cast<float>(stops.size() - 1);
        // With three stops, t = 0.75 gives scaled 1.5, so stops 1 and 2 are mixed half and half.
        // The cap matters at t = 1: scaled is 2, index stays 1 and the fraction 1 yields the last
        // stop.
        const size_t index = std::min(static_cast<size_t>(scaled), stops.size() - 2);
        return Mix(stops[index], stops[index + 1], scaled - static_cast<float>(index));
    };
}

Canvas::Canvas(int width, int height, int scale)
    : m_nWidth(width * scale),
      m_nHeight(height * scale),
      m_nScale(scale),
      m_vPixels(static_cast<size_t>(width * scale) * (height * scale) * 4, 0.0f)
{
}

// Does no bounds check: both callers clip x and y first. Multiplying the colour by a keeps the
// stored pixel premultiplied; white at a = 0.5 over an empty pixel stores 0.5 in all four
// components.
void Canvas::Blend(int x, int y, const Rgba& colour, float coverage)
{
    float* p = &m_vPixels[(static_cast<size_t>(y) * m_nWidth + x) * 4];
    const float a = colour.a * coverage;
    if (a <= 0.0f) return;
    if (a >= 1.0f) {
        // Opaque paint replaces the pixel, so flat colours come out exact.
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = 1.0f;
        return;
    }
    p[0] = colour.r * a + p[0] * (1.0f - a);
    p[1] = colour.g * a + p[1] * (1.0f - a);
    p[2] = colour.b * a + p[2] * (1.0f - a);
    p[3] = a + p[3] * (1.0f - a);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, int left, int top, int right, int bottom)
{
    left = std::max(0, left * m_nScale);
    top = std::max(0, top * m_nScale);
    right = std::min(m_nWidth, right * m_nScale);
    bottom = std::min(m_nHeight, bottom * m_nScale);
    // Sample points in the image's units; at scale 1 the arithmetic is exactly that of one unit a pixel.
    const float unit = 1.0f / static_cast<float>(m_nScale);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            int inside = 0;
            // The 4x4 samples sit at the centres of a sub-pixel grid, so 8 hits give coverage 0.5.
            // The paint is asked only once, at the pixel's centre.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (shape((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f) * unit,
                              (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f) * unit))
                        ++inside;
            if (inside > 0)
                Blend(x, y, paint((static_cast<float>(x) + 0.5f) * unit, (static_cast<float>(y) + 0.5f) * unit),
                      static_cast<float>(inside) / 16.0f);
        }
    }
}

void Canvas::FillMask(const Mask& mask, const Paint& paint)
{
    for (int my = 0; my < mask.height; ++my) {
        // The mask's position is already in pixels and is not scaled; only the point given to the
        // paint is converted to the image's units.
        const int y = mask.top + my;
        if (y < 0 || y >= m_nHeight) continue;
        for (int mx = 0; mx < mask.width; ++mx) {
            const int x = mask.left + mx;
            if (x < 0 || x >= m_nWidth) continue;
            const float coverage = mask.At(mx, my);
            const float unit = 1.0f / static_cast<float>(m_nScale);
            if (coverage > 0.0f)
                Blend(x, y, paint((static_cast<float>(x) + 0.5f) * unit, (static_cast<float>(y) + 0.5f) * unit),
                      coverage);
        }
    }
}

std::vector<uint8_t> Canvas::ToRgba8() const
{
    std::vector<uint8_t> out(static_cast<size_t>(m_nWidth) * m_nHeight * 4, 0);
    for (size_t i = 0; i < out.size() / 4; ++i) {
        const float* p = &m_vPixels[i * 4];
        const long alpha = std::lround(std::min(1.0f, p[3]) * 255.0f);
        // Alpha that rounds to 0 leaves the zeros in place and also keeps the division below away
        // from a zero alpha. A stored 0.25 with alpha 0.5 comes out as straight 0.5, byte 128.
        if (alpha <= 0) continue;
        for (int c = 0; c < 3; ++c) {
            const float straight = std::min(1.0f, p[c] / p[3]);
            out[i * 4 + c] = static_cast<uint8_t>(std::lround(straight * 255.0f));
        }
        out[i * 4 + 3] = static_cast<uint8_t>(alpha);
    }
    return out;
}

}  // namespace SkinArt
