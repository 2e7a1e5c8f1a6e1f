// Painting into a premultiplied BGRA buffer: clip stack, fills, nine-piece images, text.
#include "toolkit/core/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// x / 255 rounded, exact for x in [0, 255 * 255].
inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Premultiplied source over destination, two channels at a time and without branches so the
// compiler can vectorise the loops that call it. Premultiplied sums cannot overflow a channel.
inline PremultipliedBgra SourceOver(PremultipliedBgra dst, PremultipliedBgra src)
{
    uint32_t inv = 255 - (src >> 24);
    uint32_t rb = (dst & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag);
}

// A colour with alpha `a` applied, premultiplied.
inline PremultipliedBgra Premultiply(Color c, uint32_t a)
{
    return (a << 24) | (Div255(c.R() * a) << 16) | (Div255(c.G() * a) << 8) | Div255(c.B() * a);
}

// The two borders of one axis (left and right, or top and bottom) cut to a length: each at least
// 0, the first at most the length, the second at most what the first leaves.
Size ClampCorners(int first, int second, int length)
{
    const int a = std::min(std::max(first, 0), std::max(length, 0));
    const int b = std::min(std::max(second, 0), std::max(length, 0) - a);
    return {a, b};
}

}  // namespace

std::pair<int, int> RoundRectRowSpan(const Rect& rc, int cx, int cy, int y)
{
    const long long w = (long long)rc.right - rc.left;
    const long long h = (long long)rc.bottom - rc.top;
    // The ellipse never exceeds the rectangle; below 2 pixels the region is a plain rectangle.
    const long long ex = std::min<long long>(std::llabs(cx), w);
    const long long ey = std::min<long long>(std::llabs(cy), h);
    if (ex < 2 || ey < 2) return {rc.left, rc.right};
    const double a = ex / 2.0;
    const double b = ey / 2.0;
    const double yc = ((long long)y - rc.top) + 0.5;
    double dy = 0;
    if (yc < b)
        dy = b - yc;
    else if (yc > h - b)
        dy = yc - (h - b);
    if (dy <= 0) return {rc.left, rc.right};
    const double t = dy / b;
    const double dx = a * std::sqrt(std::max(0.0, 1.0 - t * t));
    // A pixel is inside when its centre lies inside the corner ellipse.
    long long inset = static_cast<long long>(std::ceil(a - dx - 0.5));
    inset = std::max(0LL, std::min(inset, (w + 1) / 2));
    const int first = SaturateInt(rc.left + inset);
    return {first, std::max(first, SaturateInt(rc.right - inset))};
}

std::vector<std::pair<int, int>> RoundRectSpans(const Rect& rc, int cx, int cy)
{
    std::vector<std::pair<int, int>> spans;
    if (rc.IsEmpty() || !CheckedPixelCount(1, rc.Height())) return spans;
    spans.reserve(static_cast<size_t>(rc.Height()));
    for (int y = rc.top; y < rc.bottom; ++y) spans.push_back(RoundRectRowSpan(rc, cx, cy, y));
    return spans;
}

Painter::Painter(PixelBufferView target, ITextRasterizerUI* text, DisplayScale scale)
    : m_target(target), m_pText(text), m_scale(scale)
{
    m_clip.bounds = target.Bounds();
}

void Painter::Save()
{
    m_stack.push_back(m_clip);
}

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
    return m_clip
        .mask[static_cast<size_t>(y - b.top) * static_cast<size_t>(b.Width()) + static_cast<size_t>(x - b.left)];
}

bool Painter::IsInClip(int x, int y) const
{
    return m_clip.bounds.Contains({x, y}) && Coverage(x, y) != 0;
}

void Painter::ClipRect(const Rect& rc)
{
    ClipDeviceRect(Device(rc));
}

void Painter::ClipDeviceRect(const Rect& rc)
{
    Rect bounds = m_clip.bounds.Intersect(rc);
    if (!m_clip.mask.empty() && !bounds.IsEmpty()) {
        std::vector<uint8_t> mask(CheckedPixelCount(bounds.Width(), bounds.Height()).value_or(0));
        if (mask.empty()) bounds = Rect{};  // a target too large to clip in draws nothing
        size_t i = 0;
        for (int y = bounds.top; y < bounds.bottom; ++y)
            for (int x = bounds.left; x < bounds.right; ++x) mask[i++] = Coverage(x, y);
        m_clip.mask.swap(mask);
    } else {
        m_clip.mask.clear();
    }
    m_clip.bounds = bounds;
}

void Painter::ClipRoundRect(const Rect& layoutRect, int layoutCx, int layoutCy)
{
    // The corners grow with the rectangle.
    const Rect rc = Device(layoutRect);
    const int cx = m_scale.ToDevice(layoutCx);
    const int cy = m_scale.ToDevice(layoutCy);
    Rect bounds = m_clip.bounds.Intersect(rc);
    if (bounds.IsEmpty()) {
        m_clip.bounds = bounds;
        m_clip.mask.clear();
        return;
    }
    // Only the rows inside the clip: the rectangle itself may be far larger than the target.
    std::vector<uint8_t> mask(CheckedPixelCount(bounds.Width(), bounds.Height()).value_or(0));
    if (mask.empty()) bounds = Rect{};  // a target too large to clip in draws nothing
    size_t i = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        const std::pair<int, int> span = RoundRectRowSpan(rc, cx, cy, y);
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
    Rect area = Device(rc).Intersect(m_clip.bounds);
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
    // 64-bit: a destination may reach across the whole int range. The source lies in the image.
    const long long sw = src.Width(), sh = src.Height();
    const long long dw = (long long)dst.right - dst.left, dh = (long long)dst.bottom - dst.top;
    // Nearest source column for each destination column: stretching replicates pixels.
    std::vector<int> columns(static_cast<size_t>(area.Width()));
    for (int x = area.left; x < area.right; ++x)
        columns[static_cast<size_t>(x - area.left)] = src.left + static_cast<int>(((long long)x - dst.left) * sw / dw);
    bool masked = !m_clip.mask.empty();
    // An image kept as runs spells the rows it is read at out here.
    std::vector<PremultipliedBgra> scratch;
    if (sw == dw && sh == dh && !masked) {
        // Unscaled: straight row copies or blends; runs are spelt out straight into the target.
        const int n = area.Width();
        for (int y = area.top; y < area.bottom; ++y) {
            const int sy = static_cast<int>(src.top + ((long long)y - dst.top));
            PremultipliedBgra* drow = m_target.Row(y) + area.left;
            if (blend && image.IsRuns()) {
                // A run blends as one: an opaque one covers, a clear one leaves the target alone.
                image.ForEachRun(sy, columns[0], n, [drow](int offset, int length, PremultipliedBgra colour) {
                    PremultipliedBgra* out = drow + offset;
                    if ((colour >> 24) == 0xFF)
                        std::fill(out, out + length, colour);
                    else if ((colour >> 24) != 0)
                        for (int i = 0; i < length; ++i) out[i] = SourceOver(out[i], colour);
                });
                continue;
            }
            if (!blend) {
                const PremultipliedBgra* srow = image.Span(sy, columns[0], n, drow);
                if (srow != drow) std::copy(srow, srow + n, drow);
                continue;
            }
            const PremultipliedBgra* srow = image.Span(sy, columns[0], n, scratch.data());
            for (int i = 0; i < n; ++i) drow[i] = SourceOver(drow[i], srow[i]);
        }
        return;
    }
    if (image.IsRuns()) scratch.resize(static_cast<size_t>(sw));
    int spelt = -1;  // the source row in scratch
    const PremultipliedBgra* srow = nullptr;
    for (int y = area.top; y < area.bottom; ++y) {
        int sy = src.top + static_cast<int>(((long long)y - dst.top) * sh / dh);
        // The row's part from src.left on.
        if (sy != spelt) {
            srow = image.Span(sy, src.left, static_cast<int>(sw), scratch.data());
            spelt = sy;
        }
        PremultipliedBgra* drow = m_target.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            if (masked && Coverage(x, y) == 0) continue;
            PremultipliedBgra s = srow[columns[static_cast<size_t>(x - area.left)] - src.left];
            drow[x] = blend ? SourceOver(drow[x], s) : s;
        }
    }
}

namespace {

// Filter taps of one axis: for each destination pixel the source pixels it reads, with integer
// weights that sum to 256. Shrinking averages the source pixels the destination pixel covers
// (area weighted); enlarging interpolates between the two nearest source pixel centres.
struct AxisTaps {
    std::vector<int> first;  // per destination pixel: index into index/weight
    std::vector<int> count;
    std::vector<int> index;  // source pixel, relative to the piece
    std::vector<uint32_t> weight;
};

AxisTaps FilterTaps(long long srcLength, long long dstLength, int dstFirst, int dstCount, long long dstOrigin)
{
    AxisTaps taps;
    taps.first.resize(static_cast<size_t>(dstCount));
    taps.count.resize(static_cast<size_t>(dstCount));
    const double ratio = static_cast<double>(srcLength) / static_cast<double>(dstLength);
    for (int i = 0; i < dstCount; ++i) {
        const double d = static_cast<double>((long long)dstFirst + i - dstOrigin);
        std::vector<std::pair<int, double>> raw;
        if (ratio > 1.0) {
            const double from = d * ratio, to = (d + 1.0) * ratio;
            for (long long j = static_cast<long long>(std::floor(from)); j < to && j < srcLength; ++j) {
                const double overlap =
                    std::min(to, static_cast<double>(j + 1)) - std::max(from, static_cast<double>(j));
                if (overlap > 0) raw.emplace_back(static_cast<int>(j), overlap);
            }
        } else {
            const double centre = (d + 0.5) * ratio - 0.5;
            const double base = std::floor(centre);
            const double t = centre - base;
            const long long j0 = std::min(std::max(static_cast<long long>(base), 0LL), srcLength - 1);
            const long long j1 = std::min(std::max(static_cast<long long>(base) + 1, 0LL), srcLength - 1);
            raw.emplace_back(static_cast<int>(j0), 1.0 - t);
            if (t > 0) raw.emplace_back(static_cast<int>(j1), t);
        }
        double total = 0;
        for (const auto& r : raw) total += r.second;
        taps.first[static_cast<size_t>(i)] = static_cast<int>(taps.index.size());
        uint32_t sum = 0;
        size_t largest = taps.index.size();
        for (const auto& r : raw) {
            const uint32_t w = static_cast<uint32_t>(std::lround(r.second / total * 256.0));
            if (largest == taps.index.size() || w > taps.weight[largest]) largest = taps.index.size();
            taps.index.push_back(r.first);
            taps.weight.push_back(w);
            sum += w;
        }
        // The rounding remainder goes to the heaviest tap, so flat colours stay exact.
        taps.weight[largest] = taps.weight[largest] + 256u - sum;
        taps.count[static_cast<size_t>(i)] = static_cast<int>(taps.index.size()) - taps.first[static_cast<size_t>(i)];
    }
    return taps;
}

}  // namespace

void Painter::FilterPiece(const TImageInfoUI& image, const Rect& src, const Rect& dst, bool blend)
{
    Rect area = dst.Intersect(m_clip.bounds);
    if (area.IsEmpty()) return;
    // 64-bit: a destination may reach across the whole int range.
    const long long dstWidth = (long long)dst.right - dst.left, dstHeight = (long long)dst.bottom - dst.top;
    // 1. The whole piece at its destination size, filtered once and kept with the image; a piece
    // too large to keep is filtered for the visible part only. `span` is where the pixels made go.
    constexpr size_t kMaxKeptPixels = size_t(4) << 20;
    constexpr size_t kMaxKeptPieces = 16;
    const Size size = dst.GetSize();
    const std::optional<size_t> pixels = CheckedPixelCount(size.cx, size.cy);
    const bool keep = pixels && *pixels <= kMaxKeptPixels && dstWidth == size.cx && dstHeight == size.cy;
    const Rect span = keep ? dst : area;
    const TImageInfoUI::FilteredPiece* piece = nullptr;
    TImageInfoUI::FilteredPiece made;
    if (keep) {
        for (const TImageInfoUI::FilteredPiece& p : image.filtered)
            if (p.rcSource == src && p.szDest == size) piece = &p;
    }
    if (piece == nullptr) {
        const AxisTaps xs = FilterTaps(src.Width(), dstWidth, span.left, span.Width(), dst.left);
        const AxisTaps ys = FilterTaps(src.Height(), dstHeight, span.top, span.Height(), dst.top);
        made.rcSource = src;
        made.szDest = span.GetSize();
        made.pixels.resize(static_cast<size_t>(span.Width()) * static_cast<size_t>(span.Height()));
        PremultipliedBgra* out = made.pixels.data();
        // The source rows of one destination row, each from src.left on.
        const size_t sourceWidth = static_cast<size_t>(src.Width());
        std::vector<PremultipliedBgra> scratch;
        std::vector<const PremultipliedBgra*> rows;
        for (int yi = 0; yi < span.Height(); ++yi) {
            const int taps = ys.count[static_cast<size_t>(yi)];
            if (image.IsRuns()) scratch.resize(sourceWidth * static_cast<size_t>(taps));
            rows.resize(static_cast<size_t>(taps));
            for (int ty = 0; ty < taps; ++ty) {
                const size_t yt = static_cast<size_t>(ys.first[static_cast<size_t>(yi)] + ty);
                PremultipliedBgra* room =
                    image.IsRuns() ? scratch.data() + sourceWidth * static_cast<size_t>(ty) : nullptr;
                rows[static_cast<size_t>(ty)] = image.Span(src.top + ys.index[yt], src.left, src.Width(), room);
            }
            for (int xi = 0; xi < span.Width(); ++xi) {
                // Premultiplied channels, weights of 256 x 256: at most 255 << 16 per channel.
                uint32_t b = 0, g = 0, r = 0, a = 0;
                for (int ty = 0; ty < taps; ++ty) {
                    const size_t yt = static_cast<size_t>(ys.first[static_cast<size_t>(yi)] + ty);
                    const PremultipliedBgra* srow = rows[static_cast<size_t>(ty)];
                    for (int tx = 0; tx < xs.count[static_cast<size_t>(xi)]; ++tx) {
                        const size_t xt = static_cast<size_t>(xs.first[static_cast<size_t>(xi)] + tx);
                        const uint32_t w = xs.weight[xt] * ys.weight[yt];
                        const PremultipliedBgra p = srow[xs.index[xt]];
                        b += (p & 0xFFu) * w;
                        g += ((p >> 8) & 0xFFu) * w;
                        r += ((p >> 16) & 0xFFu) * w;
                        a += (p >> 24) * w;
                    }
                }
                *out++ = (((a + 32768u) >> 16) << 24) | (((r + 32768u) >> 16) << 16) | (((g + 32768u) >> 16) << 8) |
                         ((b + 32768u) >> 16);
            }
        }
        if (keep) {
            if (image.filtered.size() >= kMaxKeptPieces) image.filtered.erase(image.filtered.begin());
            image.filtered.push_back(std::move(made));
            piece = &image.filtered.back();
        } else {
            piece = &made;
        }
    }
    // 2. Copied or composited into the clip, as a piece at its own size is. The piece's pixels
    // start at span's corner, and span holds the whole area.
    const bool masked = !m_clip.mask.empty();
    const size_t stride = static_cast<size_t>(piece->szDest.cx);
    for (int y = area.top; y < area.bottom; ++y) {
        const PremultipliedBgra* from = piece->pixels.data() + static_cast<size_t>(y - span.top) * stride +
                                        static_cast<size_t>(area.left - span.left);
        PremultipliedBgra* drow = m_target.Row(y) + area.left;
        for (int i = 0; i < area.Width(); ++i) {
            if (masked && Coverage(area.left + i, y) == 0) continue;
            drow[i] = blend ? SourceOver(drow[i], from[i]) : from[i];
        }
    }
}

void Painter::DrawImage(const TImageInfoUI& image, const Rect& dest, const Rect& source, const Rect& corners,
                        int factor)
{
    if (factor < 1) factor = 1;
    // Source and corners scale with the picture's own size, the corners' widths on screen (each
    // edge rounded as a rectangle's) with the display.
    DrawImageDevice(image, Device(dest), source.Times(factor), corners.Times(factor), m_scale.ToDevice(corners),
                    factor != 1 || !m_scale.IsBase());
}

void Painter::DrawImageDevice(const TImageInfoUI& image, const Rect& dest, const Rect& source, const Rect& srcCorners,
                              const Rect& dstCorners, bool smooth)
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
    // Corners are cut to the source part, so that no piece reads outside it, and again to the
    // destination, so that no piece is drawn outside it; a corner cut only in the destination
    // is squeezed into what is left of it. A corner cut in the source is cut in proportion on screen.
    const Size sc[2] = {ClampCorners(srcCorners.left, srcCorners.right, src.Width()),
                        ClampCorners(srcCorners.top, srcCorners.bottom, src.Height())};
    const auto proportional = [](int screen, int asked, int kept) {
        return asked <= 0 ? 0 : static_cast<int>((long long)std::max(screen, 0) * kept / asked);
    };
    const Size dc[2] = {ClampCorners(proportional(dstCorners.left, srcCorners.left, sc[0].cx),
                                     proportional(dstCorners.right, srcCorners.right, sc[0].cy), dest.Width()),
                        ClampCorners(proportional(dstCorners.top, srcCorners.top, sc[1].cx),
                                     proportional(dstCorners.bottom, srcCorners.bottom, sc[1].cy), dest.Height())};
    const int sx[4] = {src.left, src.left + sc[0].cx, src.right - sc[0].cy, src.right};
    const int sy[4] = {src.top, src.top + sc[1].cx, src.bottom - sc[1].cy, src.bottom};
    const int dx[4] = {dest.left, dest.left + dc[0].cx, dest.right - dc[0].cy, dest.right};
    const int dy[4] = {dest.top, dest.top + dc[1].cx, dest.bottom - dc[1].cy, dest.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect s{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            Rect d{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            if (s.IsEmpty() || d.IsEmpty()) continue;
            // A piece drawn at its own size needs no filter.
            if (smooth && (s.Width() != d.Width() || s.Height() != d.Height()))
                FilterPiece(image, s, d, image.bAlpha);
            else
                StretchPiece(image, s, d, image.bAlpha);
        }
    }
}

void Painter::DrawTextIn(const std::wstring& text, const TFontInfoUI& layoutFont, const Rect& layoutBox, Color color,
                         unsigned format)
{
    // The rasteriser draws the text at the scaled size itself, in the scaled box: sharp glyphs.
    const Rect box = Device(layoutBox);
    TFontInfoUI scaledFont;
    if (!m_scale.IsBase()) {
        scaledFont = layoutFont;
        scaledFont.iSize = m_scale.ToDevice(layoutFont.iSize);
    }
    const TFontInfoUI& font = m_scale.IsBase() ? layoutFont : scaledFont;
    if (m_pText == nullptr || text.empty() || box.IsEmpty()) return;
    Rect area = box.Intersect(m_clip.bounds);
    if (area.IsEmpty()) return;
    // A box too large to rasterise draws nothing; a mask of another size is not used.
    const std::optional<size_t> pixels = CheckedPixelCount(box.Width(), box.Height());
    if (!pixels || (long long)box.right - box.left != box.Width() || (long long)box.bottom - box.top != box.Height())
        return;
    CoverageMask mask;
    m_pText->RasterizeText(text, font, box.GetSize(), format, mask);
    if (mask.width != box.Width() || mask.height != box.Height() || mask.alpha.size() != *pixels) return;
    // Text is drawn without alpha: only the RGB of the colour counts.
    bool masked = !m_clip.mask.empty();
    for (int y = area.top; y < area.bottom; ++y) {
        PremultipliedBgra* row = m_target.Row(y);
        const uint8_t* cov = mask.alpha.data() + static_cast<size_t>(y - box.top) * static_cast<size_t>(mask.width);
        for (int x = area.left; x < area.right; ++x) {
            uint32_t c = cov[x - box.left];
            if (c == 0 || (masked && Coverage(x, y) == 0)) continue;
            row[x] = SourceOver(row[x], Premultiply(color, c));
        }
    }
}
