// The shape of a layered window: the alpha of its layered image drawn over the client area,
// which every rendered pixel then takes.
#pragma once

#include "toolkit/core/DisplayScale.h"
#include "toolkit/core/Geometry.h"
#include "toolkit/core/PixelBuffer.h"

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
    // Every pixel of `area` takes the mask's alpha, its colour multiplied by alpha / 255.
    void Apply(PixelBufferView target, const Rect& area) const;

private:
    struct Run {
        int x0;
        int x1;
        int alpha;  // 0, 255, or 1 for partial alpha
    };

    bool m_bBuilt = false;
    Size m_szMask;
    // A byte a pixel; empty without a mask image. Only the alpha is used, so no colour copy is kept.
    std::vector<uint8_t> m_alpha;
    std::vector<std::vector<Run>> m_runs;  // per row of the mask
};
