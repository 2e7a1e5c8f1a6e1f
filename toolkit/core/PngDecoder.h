// Decoding skin images: PNG (or another format stb_image reads) from memory to premultiplied
// BGRA pixels, the form the painter draws.
#pragma once

#include "toolkit/core/Geometry.h"
#include "toolkit/core/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A decoded image: premultiplied BGRA pixels, row after row. The pixels stay in the decoder's
// own buffer, converted in place, so decoding allocates no second copy.
struct TImageInfoUI {
    struct PixelsFree {
        void operator()(PremultipliedBgra* p) const;
    };
    int nWidth = 0;
    int nHeight = 0;
    bool bAlpha = false;  // some pixel has alpha below 255
    std::unique_ptr<PremultipliedBgra[], PixelsFree> pPixels;

    const PremultipliedBgra* Row(int y) const { return pPixels.get() + static_cast<size_t>(y) * nWidth; }
    PremultipliedBgra At(int x, int y) const { return Row(y)[x]; }

    // Parts of the image filtered to another size, kept for the next frame, which draws them at
    // the same sizes: a window at 150 % filters each picture once, not on every repaint.
    struct FilteredPiece {
        Rect rcSource;
        Size szDest;
        std::vector<PremultipliedBgra> pixels;
    };
    mutable std::vector<FilteredPiece> filtered;  // the most recently made last
};

// Decodes a PNG (or another format stb_image reads) from memory.
std::optional<TImageInfoUI> DecodeImage(const uint8_t* data, size_t size);
