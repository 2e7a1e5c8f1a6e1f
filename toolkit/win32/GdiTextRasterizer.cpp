// GDI text into coverage: white text on black in a DIB section, grey level taken as coverage.
#include "toolkit/win32/GdiTextRasterizer.h"

#include "toolkit/core/PixelBuffer.h"

#include <algorithm>
#include <cwchar>

LOGFONTW GdiTextRasterizer::MakeLogFont(const TFontInfoUI& font)
{
    LOGFONTW lf{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // Face names hold at most 31 characters and the terminator. A font without a face (the
    // default font when a layout declares none) keeps the system's.
    if (!font.sFontName.empty()) {
        std::wcsncpy(lf.lfFaceName, font.sFontName.c_str(), LF_FACESIZE - 1);
        lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
    lf.lfHeight = -font.iSize;  // negative: character height, without internal leading
    lf.lfWidth = 0;
    lf.lfWeight = font.bBold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = font.bUnderline ? TRUE : FALSE;
    lf.lfItalic = font.bItalic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Grey antialiasing: coverage must not carry ClearType colour fringes.
    lf.lfQuality = ANTIALIASED_QUALITY;
    return lf;
}

HFONT GdiTextRasterizer::GetFont(const TFontInfoUI& font)
{
    FontKey key{font.sFontName, font.iSize, font.bBold, font.bUnderline, font.bItalic};
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        LOGFONTW lf = MakeLogFont(font);
        it = m_fonts.emplace(key, win32::UniqueFont(::CreateFontIndirectW(&lf))).first;
    }
    return it->second.Get();
}

void GdiTextRasterizer::RasterizeText(const std::wstring& text, const TFontInfoUI& font, Size box, unsigned format,
                                      CoverageMask& coverage)
{
    // A box too large to draw in gets an empty mask, which the painter does not use.
    const std::optional<size_t> boxPixels = CheckedPixelCount(std::max(box.cx, 0), std::max(box.cy, 0));
    coverage.width = boxPixels ? std::max(box.cx, 0) : 0;
    coverage.height = boxPixels ? std::max(box.cy, 0) : 0;
    coverage.alpha.assign(boxPixels.value_or(0), 0);
    if (coverage.width == 0 || coverage.height == 0 || text.empty()) return;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = coverage.width;
    bi.bmiHeader.biHeight = -coverage.height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win32::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!dc) return;
    win32::UniqueBitmap bitmap(::CreateDIBSection(dc.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return;  // no memory for the text: it is simply not drawn

    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    {
        win32::SelectedObject selectBitmap(dc.Get(), bitmap.Get());
        win32::SelectedObject selectFont(dc.Get(), GetFont(font));
        // A fresh DIB section is zero-filled: black, which is "no coverage".
        ::SetBkMode(dc.Get(), TRANSPARENT);
        ::SetTextColor(dc.Get(), RGB(255, 255, 255));
        RECT rc{0, 0, coverage.width, coverage.height};
        ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &rc, format | DT_NOPREFIX);
        ::GdiFlush();
    }
    // DrawTextW leaves the alpha byte alone; the grey level is the coverage.
    const size_t count = coverage.alpha.size();
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        uint8_t b = uint8_t(p), g = uint8_t(p >> 8), r = uint8_t(p >> 16);
        coverage.alpha[i] = std::max(r, std::max(g, b));
    }
}
