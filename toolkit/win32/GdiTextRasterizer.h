// Text for the portable painter, rasterised by GDI DrawTextW into a coverage mask.
#pragma once

#include "toolkit/core/TextRasterizer.h"
#include "base/Win32Handles.h"

#include <map>
#include <string>
#include <tuple>

class GdiTextRasterizer : public ITextRasterizerUI {
public:
    GdiTextRasterizer() = default;
    GdiTextRasterizer(const GdiTextRasterizer&) = delete;
    GdiTextRasterizer& operator=(const GdiTextRasterizer&) = delete;

    void RasterizeText(const std::wstring& text, const TFontInfoUI& font, Size box, unsigned format,
                       CoverageMask& coverage) override;

    // The GDI font for a font-table entry, created once and kept for the rasteriser's life.
    HFONT GetFont(const TFontInfoUI& font);
    // The description a font-table entry becomes: the default GUI font with the entry's face,
    // a character height of `iSize` pixels, weight, underline and italic, DEFAULT_CHARSET.
    static LOGFONTW MakeLogFont(const TFontInfoUI& font);

private:
    using FontKey = std::tuple<std::wstring, int, bool, bool, bool>;
    std::map<FontKey, win32::UniqueFont> m_fonts;
};
