// Encodes PNG files: 8-bit RGBA, and 4- or 8-bit palette images with per-entry transparency.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SkinArt {

// Straight RGBA bytes, rows top to bottom (colour type 6, depth 8).
std::vector<uint8_t> EncodeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba);

// One palette index per pixel; palette entries as 0xRRGGBBAA (colour type 3, depth 4 or 8).
// A tRNS chunk is written up to the last entry whose alpha is not 255.
std::vector<uint8_t> EncodePalettePng(int width, int height, const std::vector<uint8_t>& indices,
                                      const std::vector<uint32_t>& palette, int bitDepth);

}  // namespace SkinArt
