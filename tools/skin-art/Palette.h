// Reduces an RGBA image to a palette of at most N entries for the palette PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SkinArt {

struct PaletteImage {
    std::vector<uint32_t> palette;  // 0xRRGGBBAA
    std::vector<uint8_t> indices;   // one per pixel
};

// Keeps the most frequent colours (so flat areas stay exact) and maps every other colour to the
// nearest kept one. Deterministic: ties go to the smaller colour value.
PaletteImage Quantize(const std::vector<uint8_t>& rgba, size_t maxColours);

}  // namespace SkinArt
