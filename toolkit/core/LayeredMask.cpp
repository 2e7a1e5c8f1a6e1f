// Building the mask of a layered window band by band, and applying it run by run.
#include "toolkit/core/LayeredMask.h"

#include "toolkit/core/Painter.h"

#include <algorithm>

void LayeredMask::Reset()
{
    m_bBuilt = false;
    m_bOpaque = true;
    m_szMask = Size{};
    std::vector<Run>().swap(m_runs);
    std::vector<size_t>().swap(m_rowRuns);
    std::vector<uint8_t>().swap(m_partial);
}

void LayeredMask::Build(const TImageInfoUI* image, const Rect& source, const Rect& corners, Size size, int factor,
                        DisplayScale scale)
{
    Reset();
    m_bBuilt = true;
    m_szMask = size;
    // A client area too large for any image stays opaque, as without a mask image.
    const std::optional<size_t> pixels = CheckedPixelCount(size.cx, size.cy);
    if (image == nullptr || !pixels || *pixels == 0) return;

    if (factor < 1) factor = 1;
    m_bOpaque = false;

    // Drawn a band of rows at a time, so that a full-colour copy of the mask never exists, and
    // each row turned into runs as it is drawn.
    constexpr int kBandRows = 16;
    m_rowRuns.reserve(static_cast<size_t>(size.cy) + 1);
    PixelBuffer band(size.cx, kBandRows);
    for (int top = 0; top < size.cy; top += kBandRows) {
        PixelBufferView view = band.View();
        view.height = std::min(kBandRows, size.cy - top);
        for (int y = 0; y < view.height; ++y) std::fill(view.Row(y), view.Row(y) + view.width, 0u);
        Painter painter(view);
        painter.DrawImageDevice(*image, {0, -top, size.cx, size.cy - top}, source.Times(factor), corners.Times(factor),
                                scale.ToDevice(corners), factor != 1 || !scale.IsBase());
        for (int y = 0; y < view.height; ++y) {
            m_rowRuns.push_back(m_runs.size());
            const size_t rowStart = m_runs.size();
            const PremultipliedBgra* row = view.Row(y);
            for (int x = 0; x < size.cx; ++x) {
                const uint8_t alpha = static_cast<uint8_t>(row[x] >> 24);
                const int kind = alpha == 0 ? 0 : alpha == 255 ? 255 : 1;
                if (m_runs.size() == rowStart || m_runs.back().alpha != kind)
                    m_runs.push_back({x, x + 1, kind, m_partial.size()});
                else
                    m_runs.back().x1 = x + 1;
                if (kind == 1) m_partial.push_back(alpha);
            }
        }
    }
    m_rowRuns.push_back(m_runs.size());
    m_runs.shrink_to_fit();
    m_partial.shrink_to_fit();
}

void LayeredMask::Apply(PixelBufferView target, const Rect& area) const
{
    for (int y = area.top; y < area.bottom; ++y) {
        PremultipliedBgra* row = target.Row(y);
        if (m_bOpaque) {
            // Without a mask image the window stays opaque.
            for (int x = area.left; x < area.right; ++x) row[x] |= 0xFF000000u;
            continue;
        }
        // Masks are mostly runs of clear and opaque pixels: those need no arithmetic.
        const size_t last = m_rowRuns[static_cast<size_t>(y) + 1];
        for (size_t i = m_rowRuns[static_cast<size_t>(y)]; i < last; ++i) {
            const Run& run = m_runs[i];
            int x0 = std::max(run.x0, area.left);
            int x1 = std::min(run.x1, area.right);
            if (x0 >= x1) continue;
            if (run.alpha == 0) {
                std::fill(row + x0, row + x1, 0u);
            } else if (run.alpha == 255) {
                for (int x = x0; x < x1; ++x) row[x] |= 0xFF000000u;
            } else {
                const uint8_t* mask = m_partial.data() + run.partial + static_cast<size_t>(x0 - run.x0);
                for (int x = x0; x < x1; ++x) {
                    uint32_t a = *mask++;
                    uint32_t px = row[x];
                    const uint32_t own = px >> 24;
                    if (own != 0 && own != 255) {
                        // Drawn with a partial alpha of its own, as the shape's picture is at its
                        // edge: its colour already carries that alpha, which gives way to the
                        // mask's, so that an edge is multiplied by its alpha once, not twice.
                        const auto channel = [a, own](uint32_t c) { return std::min((c * a + own / 2) / own, a); };
                        row[x] = (a << 24) | (channel((px >> 16) & 0xFFu) << 16) | (channel((px >> 8) & 0xFFu) << 8) |
                                 channel(px & 0xFFu);
                        continue;
                    }
                    // Colour times A / 255, two channels at a time.
                    uint32_t rb = (px & 0x00FF00FFu) * a + 0x00800080u;
                    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
                    uint32_t g = ((px >> 8) & 0xFFu) * a + 0x80u;
                    g = ((g + (g >> 8)) >> 8) & 0xFFu;
                    row[x] = (a << 24) | (g << 8) | rb;
                }
            }
        }
    }
}
