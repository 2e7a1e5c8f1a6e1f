// The seam through which the portable painter gets text: the window layer rasterises with GDI
// DrawTextW, tests record the calls, the preview tool uses a TrueType rasteriser.
#pragma once

#include "toolkit/core/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// A font of a window's font table, as a layout declares it.
struct TFontInfoUI {
    std::wstring sFontName;
    int iSize = 12;  // character height in pixels (without internal leading)
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
};

// Text format flags; the values are those of DrawTextW's DT_ flags, so the window layer passes them on.
enum UITextFormat : unsigned {
    UITEXT_LEFT = 0x0,
    UITEXT_TOP = 0x0,
    UITEXT_CENTER = 0x1,
    UITEXT_RIGHT = 0x2,
    UITEXT_VCENTER = 0x4,
    UITEXT_BOTTOM = 0x8,
    UITEXT_WORDBREAK = 0x10,
    UITEXT_SINGLELINE = 0x20,
    UITEXT_NOPREFIX = 0x800,
};

// Per-pixel coverage of rasterised text, 0 (none) to 255 (full), one byte a pixel, row after row.
struct CoverageMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

class ITextRasterizerUI {
public:
    virtual ~ITextRasterizerUI() = default;
    // Lays the text out in a box of the given size as DrawTextW does with these flags and fills
    // `coverage` with a mask of exactly that size. Text outside the box is cut.
    virtual void RasterizeText(const std::wstring& text, const TFontInfoUI& font, Size box, unsigned format,
                               CoverageMask& coverage) = 0;
};
