// Text for the preview tool: a TrueType face laid out as DrawTextW lays out the toolkit's
// flags, or, without a font file, an outlined box where the text would be.
#pragma once

#include "toolkit/core/TextRasterizer.h"

#include <memory>
#include <string>
#include <vector>

class TrueTypeTextRasterizer : public ITextRasterizerUI {
public:
    TrueTypeTextRasterizer();
    ~TrueTypeTextRasterizer() override;
    // False when the file cannot be read as a font; text boxes are outlined then.
    bool LoadFont(const std::string& path);
    bool HasFont() const { return m_pFont != nullptr; }

    void RasterizeText(const std::wstring& text, const TFontInfoUI& font, Size box, unsigned format,
                       CoverageMask& coverage) override;

private:
    struct Face;
    std::vector<unsigned char> m_fontData;
    std::unique_ptr<Face> m_pFont;
};
