// The part of a frame that a layered window shows: its pixels whose alpha is not zero, as
// rectangles, so that the window layer can also give the window that shape as its region.
#pragma once

#include "toolkit/core/Geometry.h"
#include "toolkit/core/PixelBuffer.h"

#include <vector>

// Rectangles covering exactly the pixels with non-zero alpha, in horizontal bands from top to
// bottom: runs of a row, merged with the rows above while those have the same runs.
std::vector<Rect> VisibleArea(const PixelBufferView& frame);
