// Reading a decoded image's pixels, whichever form it keeps them in.
#include "toolkit/core/ImageInfo.h"

#include <cstdlib>

void TImageInfoUI::PixelsFree::operator()(PremultipliedBgra* p) const
{
    std::free(p);
}

const PremultipliedBgra* TImageInfoUI::Span(int y, int x, int count, PremultipliedBgra* scratch) const
{
    if (pPixels) return pPixels.get() + static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x);
    ForEachRun(y, x, count, [scratch, count](int offset, int n, PremultipliedBgra colour) {
        PremultipliedBgra* out = scratch + offset;
        // Four at a time while the span has room for them: what a run writes past its end the
        // runs after it overwrite.
        int k = 0;
        for (; k < n && offset + k + 4 <= count; k += 4) {
            out[k] = colour;
            out[k + 1] = colour;
            out[k + 2] = colour;
            out[k + 3] = colour;
        }
        for (; k < n; ++k) out[k] = colour;
    });
    return scratch;
}

PremultipliedBgra TImageInfoUI::At(int x, int y) const
{
    if (pPixels) return pPixels[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)];
    PremultipliedBgra pixel = 0;
    ForEachRun(y, x, 1, [&pixel](int, int, PremultipliedBgra colour) { pixel = colour; });
    return pixel;
}
