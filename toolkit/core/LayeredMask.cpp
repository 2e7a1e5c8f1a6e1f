// Building the mask of a layered window band by band, and applying it run by run.
#include "toolkit/core/LayeredMask.h"

#include "toolkit/core/Painter.h"

#include <algorithm>

void LayeredMask::Reset()
{
    m_bBuilt = false;
    m_szMask = Size{};
    m_alpha.clear();
    m_runs.clear();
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

    // Drawn a band of rows at a time, so that a full-colour copy of the mask never exists.
    constexpr int kBandRows = 16;
    const size_t width = static_cast<size_t>(size.cx);
    m_alpha.resize(*pixels);
    PixelBuffer band(size.cx, kBandRows);
    for (int top = 0; top < size.cy; top += kBandRows) {
        PixelBufferView view = band.View();
        view.height = std::min(kBandRows, size.cy - top);
        for (int y = 0; y < view.height; ++y) std::fill(view.Row(y), view.Row(y) + view.width, 0u);
        Painter painter(view);
        painter.DrawImageDevice(*image, {0, -top, size.cx, size.cy - top}, source.Times(factor), corners.Times(factor),
                                scale.ToDevice(corners), factor != 1 || !scale.IsBase());
        for (int y = 0; y < view.height; ++y) {
            uint8_t* alpha = &m_alpha[static_cast<size_t>(top + y) * width];
            const PremultipliedBgra* row = view.Row(y);
            for (int x = 0; x < size.cx; ++x) alpha[x] = static_cast<uint8_t>(row[x] >> 24);
        }
    }

    // Each row as runs of clear (0), opaque (255) and partial (1) alpha.
    m_runs.assign(static_cast<size_t>(size.cy), {});
    for (int y = 0; y < size.cy; ++y) {
        const uint8_t* alpha = &m_alpha[static_cast<size_t>(y) * width];
        auto& runs = m_runs[static_cast<size_t>(y)];
        for (int x = 0; x < size.cx; ++x) {
            int kind = alpha[x] == 0 ? 0 : alpha[x] == 255 ? 255 : 1;
            if (runs.empty() || runs.back().alpha != kind)
                runs.push_back({x, x + 1, kind});
            else
                runs.back().x1 = x + 1;
        }
    }
}

void LayeredMask::Apply(PixelBufferView target, const Rect& area) const
{
    for (int y = area.top; y < area.bottom; ++y) {
        PremultipliedBgra* row = target.Row(y);
        if (m_alpha.empty()) {
            // Without a mask image the window stays opaque.
            for (int x = area.left; x < area.right; ++x) row[x] |= 0xFF000000u;
            continue;
        }
        const uint8_t* mask = &m_alpha[static_cast<size_t>(y) * static_cast<size_t>(m_szMask.cx)];
        // Masks are mostly runs of clear and opaque pixels: those need no arithmetic.
        for (const Run& run : m_runs[static_cast<size_t>(y)]) {
            int x0 = std::max(run.x0, area.left);
            int x1 = std::min(run.x1, area.right);
            if (x0 >= x1) continue;
            if (run.alpha == 0) {
                std::fill(row + x0, row + x1, 0u);
            } else if (run.alpha == 255) {
                for (int x = x0; x < x1; ++x) row[x] |= 0xFF000000u;
            } else {
                for (int x = x0; x < x1; ++x) {
                    // Colour times A / 255, two channels at a time.
                    uint32_t a = mask[x];
                    uint32_t px = row[x];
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
