// The image strings of image-valued attributes: a bare file name or items key='value'.
#pragma once

#include "toolkit/core/Geometry.h"

#include <cstddef>
#include <string>
#include <string_view>

struct TImageStringUI {
    std::wstring sFile;  // the image's name in the package
    Rect rcSource;       // part of the image to use; all zero means the whole image
    Rect rcCorner;       // widths of the unscaled borders: left, top, right, bottom
};

// Reads "file='a.png' source='0,0,10,10' corner='2,2,2,2'" or a bare name. Items end at the first
// one that does not fit; without a file item the whole value is the file name.
TImageStringUI ParseImageString(std::wstring_view value);

// Reads up to count decimal integers as the layouts write lists ("0,0,1,1"): each number like
// strtol (leading whitespace, sign, digits; no digits reads 0 and consumes nothing), then exactly
// one separator character is skipped before the next. Numbers missing at the end are 0; values
// beyond the int range are clamped.
void ParseIntList(std::wstring_view text, int* values, size_t count);
Rect ParseRectList(std::wstring_view text);
