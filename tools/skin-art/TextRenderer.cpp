// Glyph rasterisation through stb_truetype; the skin's texts are drawn from these masks.
#include "tools/skin-art/TextRenderer.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace SkinArt {

// Turns text into coverage masks in three stages: Load keeps the font bytes and prepares the
// stb_truetype record, Render draws a text into a mask, and CenterMask gives that mask its place.
// The record points into the font bytes, so these must stay unchanged and in place while it is in
// use, and Load must have succeeded before Render is called. Render works in a padded buffer of
// its own, where layout, thickening, slanting and cropping follow each other, each reading what
// the step before it left.
bool TextRenderer::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    m_vFontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(m_vFontData.data(), 0);
    if (offset < 0) return false;
    // The record lives in plain bytes, so the header needs no stb_truetype types.
    m_vFontInfo.assign(sizeof(stbtt_fontinfo), 0);
    return stbtt_InitFont(reinterpret_cast<stbtt_fontinfo*>(m_vFontInfo.data()), m_vFontData.data(), offset) != 0;
}

// Thickening runs before the slant so that it works on upright rows, and cropping comes last
// because both can move ink outwards.
Mask TextRenderer::Render(const std::u32string& text, const TextStyle& style) const
{
    const stbtt_fontinfo* font = reinterpret_cast<const stbtt_fontinfo*>(m_vFontInfo.data());
    const float scale = stbtt_ScaleForPixelHeight(font, style.pixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(font, &ascent, &descent, &lineGap);

    // 1. Lay the glyphs out on one baseline in a work area with room for bold and slant.
    const int margin = 4 + style.boldPixels + static_cast<int>(std::ceil(std::fabs(style.slant) * style.pixelHeight));
    // Font units grow upwards from the baseline but rows grow downwards, so the baseline lies one
    // scaled ascent below the top margin.
    const float baseline = static_cast<float>(margin) + static_cast<float>(ascent) * scale;
    float advanceTotal = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font, static_cast<int>(text[i]), &advance, &bearing);
        // Kerning is left out of this sum and applied only while drawing.
        advanceTotal += static_cast<float>(advance) * scale + style.letterSpacing;
    }
    Mask work;
    // The margin is added on both sides. A height of 29 with boldPixels 1 and slant 0.12 gives 4 +
    // 1 + ceil(3.48) = 9 pixels at each edge.
    work.width = static_cast<int>(std::ceil(advanceTotal)) + 2 * margin;
    work.height = static_cast<int>(std::ceil(style.pixelHeight)) + 2 * margin;
    work.coverage.assign(static_cast<size_t>(work.width) * work.height, 0.0f);

    float pen = static_cast<float>(margin);
    const int baselineRow = static_cast<int>(std::floor(baseline));
    for (size_t i = 0; i < text.size(); ++i) {
        const int codepoint = static_cast<int>(text[i]);
        // The fraction of the pen position goes into the rasteriser and its whole part into x
        // below, so spacing is not rounded per glyph.
        const float shift = pen - std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(font, codepoint, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A character without ink, such as a space, has an empty box and only moves the pen.
        if (w > 0 && h > 0) {
            std::vector<unsigned char> glyph(static_cast<size_t>(w) * h, 0);
            stbtt_MakeCodepointBitmapSubpixel(font, glyph.data(), w, h, w, scale, scale, shift, 0, codepoint);
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    const int x = static_cast<int>(std::floor(pen)) + x0 + gx;
                    // y0 counts from the baseline and is negative above it.
                    const int y = baselineRow + y0 + gy;
                    if (x < 0 || y < 0 || x >= work.width || y >= work.height) continue;
                    float& c = work.coverage[static_cast<size_t>(y) * work.width + x];
                    // Taking the maximum keeps coverage within 0 to 1 where glyph boxes overlap,
                    // and an empty corner of one glyph cannot erase its neighbour.
                    c = std::max(c, static_cast<float>(glyph[static_cast<size_t>(gy) * w + gx]) / 255.0f);
                }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font, codepoint, &advance, &bearing);
        pen += static_cast<float>(advance) * scale + style.letterSpacing;
        if (i + 1 < text.size())
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(font, codepoint, static_cast<int>(text[i + 1]))) *
                   scale;
    }

    // 2. Thicken the strokes to the right for a heavier weight.
    if (style.boldPixels > 0) {
        // A second buffer is needed: written in place, a thickened pixel would be read again by
        // the next one and the ink would smear across the row.
        std::vector<float> bold(work.coverage.size(), 0.0f);
        for (int y = 0; y < work.height; ++y)
            for (int x = 0; x < work.width; ++x) {
                float c = 0;
                // Each pixel takes the strongest coverage among itself and the boldPixels pixels
                // to its left; k <= x stops at the row's start.
                for (int k = 0; k <= style.boldPixels && k <= x; ++k) c = std::max(c, work.At(x - k, y));
                bold[static_cast<size_t>(y) * work.width + x] = c;
            }
        work.coverage.swap(bold);
    }

    // 3. Slant the rows about the baseline, resampling each row linearly.
    if (style.slant != 0.0f) {
        std::vector<float> slanted(work.coverage.size(), 0.0f);
        for (int y = 0; y < work.height; ++y) {
            // The 0.5 measures from the row's centre. With baseline 30, slant 0.12 and row 9, the
            // offset is 20.5 * 0.12 = 2.46, so a pixel takes 0.54 of the one 2 to its left and
            // 0.46 of the one 3 to its left.
            const float offset = style.slant * (baseline - static_cast<float>(y) - 0.5f);
            // Rows below the baseline have negative offsets for a positive slant; floor keeps the
            // fraction in [0, 1) there too, as -0.3 becomes -1 and 0.7.
            const float whole = std::floor(offset);
            const float fraction = offset - whole;
            for (int x = 0; x < work.width; ++x) {
                const int source = x - static_cast<int>(whole);
                const float a = (source >= 0 && source < work.width) ? work.At(source, y) : 0.0f;
                const float b = (source - 1 >= 0 && source - 1 < work.width) ? work.At(source - 1, y) : 0.0f;
                slanted[static_cast<size_t>(y) * work.width + x] = a * (1.0f - fraction) + b * fraction;
            }
        }
        work.coverage.swap(slanted);
    }

    // 4. Crop to the inked box.
    int left = work.width, top = work.height, right = -1, bottom = -1;
    for (int y = 0; y < work.height; ++y)
        for (int x = 0; x < work.width; ++x)
            if (work.At(x, y) > 0.0f) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Mask out;
    // Text without ink, such as an empty string or spaces, gives a default Mask.
    if (right < 0) return out;
    // Both bounds are inclusive, hence the 1.
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[static_cast<size_t>(y) * out.width + x] = work.At(left + x, top + y);
    return out;
}

void CenterMask(Mask& mask, int l, int t, int r, int b)
{
    // An odd remainder is cut towards zero: a 41-pixel mask in 0 to 190 starts at 74, leaving 75
    // pixels on its right. A mask wider than the rectangle sticks out on both sides.
    mask.left = l + (r - l - mask.width) / 2;
    mask.top = t + (b - t - mask.height) / 2;
}

}  // namespace SkinArt
