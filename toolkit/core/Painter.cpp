// Painting into a premultiplied BGRA buffer: clip stack, fills, nine-piece images, text.
#include "Painter.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

// x / 255 rounded, exact for x in [0, 255 * 255].
inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Premultiplied source over destination.
inline PremultipliedBgra SourceOver(PremultipliedBgra dst, PremultipliedBgra src)
{
    uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    uint32_t inv = 255 - sa;
    uint32_t b = (src & 0xFF) + Div255((dst & 0xFF) * inv);
    uint32_t g = ((src >> 8) & 0xFF) + Div255(((dst >> 8) & 0xFF) * inv);
    uint32_t r = ((src >> 16) & 0xFF) + Div255(((dst >> 16) & 0xFF) * inv);
    uint32_t a = sa + Div255((dst >> 24) * inv);
    return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// A colour with alpha `a` applied, premultiplied.
inline PremultipliedBgra Premultiply(Color c, uint32_t a)
{
    return (a << 24) | (Div255(c.R() * a) << 16) | (Div255(c.G() * a) << 8) | Div255(c.B() * a);
}

}  // namespace

std::optional<TImageInfoUI> DecodeImage(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (rgba == nullptr) return std::nullopt;
    TImageInfoUI image;
    image.nWidth = w;
    image.nHeight = h;
    image.pixels.resize(static_cast<size_t>(w) * h);
    const stbi_uc* p = rgba;
    for (PremultipliedBgra& px : image.pixels) {
        uint32_t a = p[3];
        if (a < 255) image.bAlpha = true;
        px = (a << 24) | (Div255(p[0] * a) << 16) | (Div255(p[1] * a) << 8) | Div255(p[2] * a);
        p += 4;
    }
    stbi_image_free(rgba);
    return image;
}

std::vector<std::pair<int, int>> RoundRectSpans(const Rect& rc, int cx, int cy)
{
    int w = rc.Width();
    int h = rc.Height();
    std::vector<std::pair<int, int>> spans;
    if (w <= 0 || h <= 0) return spans;
    spans.assign(static_cast<size_t>(h), {rc.left, rc.right});
    // The ellipse never exceeds the rectangle; below 2 pixels the region is a plain rectangle.
    cx = std::min(std::abs(cx), w);
    cy = std::min(std::abs(cy), h);
    if (cx < 2 || cy < 2) return spans;
    double a = cx / 2.0;
    double b = cy / 2.0;
    for (int y = 0; y < h; ++y) {
        double yc = y + 0.5;
        double dy = 0;
        if (yc < b) dy = b - yc;
        else if (yc > h - b) dy = yc - (h - b);
        if (dy <= 0) continue;
        double t = dy / b;
        double dx = a * std::sqrt(std::max(0.0, 1.0 - t * t));
        // A pixel is inside when its centre lies inside the corner ellipse.
        int inset = static_cast<int>(std::ceil(a - dx - 0.5));
        inset = std::max(0, std::min(inset, (w + 1) / 2));
        spans[static_cast<size_t>(y)] = {rc.left + inset, std::max(rc.left + inset, rc.right - inset)};
    }
    return spans;
}

Painter::Painter(PixelBufferView target, ITextRasterizerUI* text) : m_target(target), m_pText(text)
{
    m_clip.bounds = target.Bounds();
}

void Painter::Save() { m_stack.push_back(m_clip); }

void Painter::Restore()
{
    if (m_stack.empty()) return;
    m_clip = std::move(m_stack.back());
    m_stack.pop_back();
}

uint8_t Painter::Coverage(int x, int y) const
{
    if (m_clip.mask.empty()) return 1;
    const Rect& b = m_clip.bounds;
    return m_clip.mask[static_cast<size_t>(y - b.top) * b.Width() + (x - b.left)];
}

bool Painter::IsInClip(int x, int y) const { return m_clip.bounds.Contains({x, y}) && Coverage(x, y) != 0; }

void Painter::ClipRect(const Rect& rc)
{
    Rect bounds = m_clip.bounds.Intersect(rc);
    if (!m_clip.mask.empty() && !bounds.IsEmpty()) {
        std::vector<uint8_t> mask(static_cast<size_t>(bounds.Width()) * bounds.Height());
        size_t i = 0;
        for (int y = bounds.top; y < bounds.bottom; ++y)
            for (int x = bounds.left; x < bounds.right; ++x) mask[i++] = Coverage(x, y);
        m_clip.mask.swap(mask);
    } else {
        m_clip.mask.clear();
    }
    m_clip.bounds = bounds;
}

void Painter::ClipRoundRect(const Rect& rc, int cx, int cy)
{
    Rect bounds = m_clip.bounds.Intersect(rc);
    if (bounds.IsEmpty()) {
        m_clip.bounds = bounds;
        m_clip.mask.clear();
        return;
    }
    std::vector<std::pair<int, int>> spans = RoundRectSpans(rc, cx, cy);
    std::vector<uint8_t> mask(static_cast<size_t>(bounds.Width()) * bounds.Height());
    size_t i = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        const auto& span = spans[static_cast<size_t>(y - rc.top)];
        for (int x = bounds.left; x < bounds.right; ++x)
            mask[i++] = (x >= span.first && x < span.second && Coverage(x, y) != 0) ? 1 : 0;
    }
    m_clip.bounds = bounds;
    m_clip.mask.swap(mask);
}

void Painter::FillColor(const Rect& rc, Color color)
{
    uint32_t a = color.A();
    if (a == 0) return;
    Rect area = rc.Intersect(m_clip.bounds);
    if (area.IsEmpty()) return;
    PremultipliedBgra src = Premultiply(color, a);
    bool masked = !m_clip.mask.empty();
    for (int y = area.top; y < area.bottom; ++y) {
        PremultipliedBgra* row = m_target.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            if (masked && Coverage(x, y) == 0) continue;
            row[x] = a == 255 ? src : SourceOver(row[x], src);
        }
    }
}

void Painter::StretchPiece(const TImageInfoUI& image, const Rect& src, const Rect& dst, bool blend)
{
    Rect area = dst.Intersect(m_clip.bounds);
    if (area.IsEmpty()) return;
    const int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
    // Nearest source column for each destination column: stretching replicates pixels.
    std::vector<int> columns(static_cast<size_t>(area.Width()));
    for (int x = area.left; x < area.right; ++x)
        columns[static_cast<size_t>(x - area.left)] = src.left + static_cast<int>((long long)(x - dst.left) * sw / dw);
    bool masked = !m_clip.mask.empty();
    for (int y = area.top; y < area.bottom; ++y) {
        int sy = src.top + static_cast<int>((long long)(y - dst.top) * sh / dh);
        const PremultipliedBgra* srow = image.pixels.data() + static_cast<size_t>(sy) * image.nWidth;
        PremultipliedBgra* drow = m_target.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            if (masked && Coverage(x, y) == 0) continue;
            PremultipliedBgra s = srow[columns[static_cast<size_t>(x - area.left)]];
            drow[x] = blend ? SourceOver(drow[x], s) : s;
        }
    }
}

void Painter::DrawImage(const TImageInfoUI& image, const Rect& dest, const Rect& source, const Rect& corners)
{
    if (image.nWidth <= 0 || image.nHeight <= 0 || dest.IsEmpty()) return;
    // 1. The source part, cut to the image; all zero means the whole image.
    Rect src = source;
    if (src == Rect{}) src = {0, 0, image.nWidth, image.nHeight};
    src.left = std::max(src.left, 0);
    src.top = std::max(src.top, 0);
    src.right = std::min(src.right, image.nWidth);
    src.bottom = std::min(src.bottom, image.nHeight);
    if (src.IsEmpty()) return;
    // 2. Nine pieces: corners keep their size, edges and centre stretch; empty pieces are skipped.
    const int cl = std::max(corners.left, 0), ct = std::max(corners.top, 0);
    const int cr = std::max(corners.right, 0), cb = std::max(corners.bottom, 0);
    const int sx[4] = {src.left, src.left + cl, src.right - cr, src.right};
    const int sy[4] = {src.top, src.top + ct, src.bottom - cb, src.bottom};
    const int dx[4] = {dest.left, dest.left + cl, dest.right - cr, dest.right};
    const int dy[4] = {dest.top, dest.top + ct, dest.bottom - cb, dest.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect s{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            Rect d{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            if (s.IsEmpty() || d.IsEmpty()) continue;
            StretchPiece(image, s, d, image.bAlpha);
        }
    }
}

void Painter::DrawText(const std::wstring& text, const TFontInfoUI& font, const Rect& box, Color color,
                       unsigned format)
{
    if (m_pText == nullptr || text.empty() || box.IsEmpty()) return;
    Rect area = box.Intersect(m_clip.bounds);
    if (area.IsEmpty()) return;
    CoverageMask mask;
    m_pText->RasterizeText(text, font, box.GetSize(), format, mask);
    if (mask.width != box.Width() || mask.height != box.Height() ||
        mask.alpha.size() != static_cast<size_t>(mask.width) * mask.height)
        return;
    // Text is drawn without alpha: only the RGB of the colour counts.
    bool masked = !m_clip.mask.empty();
    for (int y = area.top; y < area.bottom; ++y) {
        PremultipliedBgra* row = m_target.Row(y);
        const uint8_t* cov = mask.alpha.data() + static_cast<size_t>(y - box.top) * mask.width;
        for (int x = area.left; x < area.right; ++x) {
            uint32_t c = cov[x - box.left];
            if (c == 0 || (masked && Coverage(x, y) == 0)) continue;
            row[x] = SourceOver(row[x], Premultiply(color, c));
        }
    }
}
