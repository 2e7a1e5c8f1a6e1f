// The shape of a layered window: the alpha of its layered image drawn over the client area,
// which every rendered pixel then takes.
#pragma once

#include "toolkit/core/DisplayScale.h"
#include "toolkit/core/Geometry.h"
#include "toolkit/core/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TImageInfoUI;

class LayeredMask {
public:
    // Forgets the mask: the next frame draws it again (new image or new client size).
    void Reset();
    bool IsBuiltFor(Size size) const { return m_bBuilt && m_szMask == size; }
    // Draws the `source` part of the image with its corners over a client area of `size` device
    // pixels at the display scale, from a picture of `factor` times the layout size (as
    // Painter::DrawImage does); without an image the mask is opaque everywhere.
    void Build(const TImageInfoUI* image, const Rect& source, const Rect& corners, Size size, int factor = 1,
               DisplayScale scale = DisplayScale());
    // Every pixel of `area` takes the mask's alpha, its colour multiplied by alpha / 255; a pixel
    // drawn with a partial alpha of its own has its colour multiplied by the mask's alpha over
    // its own instead (premultiplied once, by the mask's).
    void Apply(PixelBufferView target, const Rect& area) const;

private:
    struct Run {
        int x0;
        int x1;
        int alpha;       // 0, 255, or 1 for partial alpha
        size_t partial;  // a partial run: where its alphas start in m_partial
    };

    bool m_bBuilt = false;
    bool m_bOpaque = true;  // no mask image: every pixel opaque
    Size m_szMask;
    // Each row as runs of clear, opaque and partial alpha, row after row; a mask is mostly long
    // runs of the first two, so only the pixels of partial runs keep an alpha byte.
    std::vector<Run> m_runs;
    std::vector<size_t> m_rowRuns;  // per row: its first run; one more entry ends the last row
    std::vector<uint8_t> m_partial;
};
