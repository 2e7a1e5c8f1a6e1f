// Encodes a Windows icon file from 32-bit images (DIB entries with an AND mask).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SkinArt {

struct IconImage {
    int size = 0;               // width and height, at most 255
    std::vector<uint8_t> rgba;  // straight RGBA, rows top to bottom
};

std::vector<uint8_t> EncodeIcon(const std::vector<IconImage>& images);

}  // namespace SkinArt
