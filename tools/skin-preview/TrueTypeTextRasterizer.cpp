// TrueType text for the preview tool, through stb_truetype.
#include "tools/skin-preview/TrueTypeTextRasterizer.h"

#include "toolkit/core/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

// Turns a wide string into an 8-bit coverage mask the size of the given box, with stb_truetype
// supplying metrics and glyph bitmaps. LoadFont reads the font file and keeps both its bytes and
// the parsed face; RasterizeText uses that face to split the text into lines, place them by the
// format flags and merge each glyph into the mask. Without a face, the mask shows the outline of
// the box. The face points into m_fontData, so those bytes must stay in place while m_pFont is in
// use.
struct TrueTypeTextRasterizer::Face {
    stbtt_fontinfo info;
};

// Defined here because unique_ptr needs the complete Face, which the header only declares.
TrueTypeTextRasterizer::TrueTypeTextRasterizer() = default;
TrueTypeTextRasterizer::~TrueTypeTextRasterizer() = default;

bool TrueTypeTextRasterizer::LoadFont(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    // Index 0 takes the first face of a collection; a negative offset means the bytes are not
    // recognised as a font.
    int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0) return false;
    m_fontData = std::move(data);
    auto face = std::make_unique<Face>();
    if (!stbtt_InitFont(&face->info, m_fontData.data(), offset)) return false;
    m_pFont = std::move(face);
    return true;
}

namespace {

struct Line {
    std::wstring text;
    float width = 0;
};

}  // namespace

void TrueTypeTextRasterizer::RasterizeText(const std::wstring& text, const TFontInfoUI& font, Size box, unsigned format,
                                           CoverageMask& coverage)
{
    // A box too large to draw in gets an empty mask, which the painter does not use.
    const std::optional<size_t> pixels = CheckedPixelCount(box.cx, box.cy);
    coverage.width = pixels ? box.cx : 0;
    coverage.height = pixels ? box.cy : 0;
    // Also clears whatever an earlier call left in a reused mask.
    coverage.alpha.assign(pixels.value_or(0), 0);
    if (coverage.width <= 0 || coverage.height <= 0) return;
    // Clips to the box and keeps the stronger coverage, so overlapping glyphs never erase each
    // other: 90 plotted over 200 leaves 200.
    auto plot = [&](int x, int y, int value) {
        if (x < 0 || y < 0 || x >= box.cx || y >= box.cy) return;
        uint8_t& a = coverage.alpha[static_cast<size_t>(y) * box.cx + x];
        a = static_cast<uint8_t>(std::min(255, std::max<int>(a, value)));
    };
    if (!m_pFont) {
        // No font: outline the text box.
        for (int x = 0; x < box.cx; ++x) plot(x, 0, 255), plot(x, box.cy - 1, 255);
        for (int y = 0; y < box.cy; ++y) plot(0, y, 255), plot(box.cx - 1, y, 255);
        return;
    }
    const stbtt_fontinfo* info = &m_pFont->info;
    float scale = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(std::max(1, font.iSize)));
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    // The descent is negative in font units, so subtracting it adds: 1900 and -500 give 2400
    // units.
    float lineHeight = (ascent - descent) * scale;
    // Wrapping, alignment and drawing share this width. Bold adds one pixel for its second strike.
    auto advance = [&](wchar_t c) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(info, c, &adv, &lsb);
        return adv * scale + (font.bBold ? 1.0f : 0.0f);
    };

    // 1. Lines: one for a single-line format; otherwise the text's line breaks, then wrapping.
    std::vector<Line> lines;
    const bool single = (format & UITEXT_SINGLELINE) != 0;
    const bool wrap = (format & UITEXT_WORDBREAK) != 0 && !single;
    Line current;
    size_t lastBlank = std::wstring::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (!single && (c == L'\r' || c == L'\n')) {
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            lines.push_back(current);
            current = Line{};
            lastBlank = std::wstring::npos;
            continue;
        }
        if (single && (c == L'\r' || c == L'\n')) c = L' ';
        float w = advance(c);
        // The test for an empty line lets a character wider than the box still take a line of its
        // own.
        if (wrap && current.width + w > box.cx && !current.text.empty()) {
            Line next;
            // Latin words break at the last blank; CJK text may break between any two characters.
            bool cjk = c >= 0x2E80;
            // With room for four equal characters, "ab cd" overflows at "d": "ab" stays, "c" is
            // carried over and "d" joins it. Without a usable blank the line breaks right before
            // c.
            if (c != L' ' && !cjk && lastBlank != std::wstring::npos && lastBlank > 0) {
                next.text = current.text.substr(lastBlank + 1);
                current.text.resize(lastBlank);
            }
            // Both widths are summed anew, since the dropped blank and the carried word no longer
            // count for alignment.
            current.width = 0;
            for (wchar_t k : current.text) current.width += advance(k);
            for (wchar_t k : next.text) next.width += advance(k);
            lines.push_back(current);
            current = next;
            lastBlank = std::wstring::npos;
            // A blank that does not fit is dropped and does not indent the next line.
            if (c == L' ') continue;
        }
        if (c == L' ') lastBlank = current.text.size();
        current.text.push_back(c);
        current.width += w;
    }
    lines.push_back(current);

    // 2. Placement: top, or centred vertically for one line; left, centre or right.
    float y = 0;
    if (single && (format & UITEXT_VCENTER) != 0)
        y = (box.cy - lineHeight) / 2.0f;
    else if (single && (format & UITEXT_BOTTOM) != 0)
        y = box.cy - lineHeight;
    for (const Line& line : lines) {
        float x = 0;
        if ((format & UITEXT_CENTER) != 0)
            x = (box.cx - line.width) / 2.0f;
        else if ((format & UITEXT_RIGHT) != 0)
            x = box.cx - line.width;
        int baseline = static_cast<int>(std::lround(y + ascent * scale));
        float startX = x;
        for (wchar_t c : line.text) {
            int x0, y0, x1, y1;
            // The glyph box is relative to the pen on the baseline with y downwards, so y0 is
            // usually negative.
            stbtt_GetCodepointBitmapBox(info, c, scale, scale, &x0, &y0, &x1, &y1);
            int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
                stbtt_MakeCodepointBitmap(info, glyph.data(), gw, gh, gw, scale, scale, c);
                int ox = static_cast<int>(std::lround(x)) + x0;
                int oy = baseline + y0;
                for (int gy = 0; gy < gh; ++gy)
                    for (int gx = 0; gx < gw; ++gx) {
                        int v = glyph[static_cast<size_t>(gy) * gw + gx];
                        if (v == 0) continue;
                        plot(ox + gx, oy + gy, v);
                        if (font.bBold) plot(ox + gx + 1, oy + gy, v);
                    }
            }
            x += advance(c);
        }
        if (font.bUnderline)
            for (int ux = static_cast<int>(startX); ux < static_cast<int>(x); ++ux) plot(ux, baseline + 2, 255);
        y += lineHeight;
        // A line that starts inside the box is still drawn, clipped at the bottom edge.
        if (y >= box.cy) break;
    }
}
