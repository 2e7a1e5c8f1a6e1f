// Decoding skin images: PNG (or another format stb_image reads) from memory to premultiplied
// BGRA pixels, the form the painter draws, kept in the smaller of two forms: runs of one colour
// a row, or every pixel. The decoded pixels are held only until the runs are made.
#pragma once

#include "toolkit/core/ImageInfo.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Decodes a PNG (or another format stb_image reads) from memory.
std::optional<TImageInfoUI> DecodeImage(const uint8_t* data, size_t size);
