// DIB section behind a pixel-buffer view, and its two ways to the screen.
#include "toolkit/win32/LayeredSurface.h"

// Keeps one DIB section selected into a memory DC, so a painter writing through the view and GDI
// showing the image work on the same memory. Resize has to succeed before either way of showing
// does anything, and both flush GDI's batched drawing first. A view taken before Resize replaces
// the bitmap points at freed pixels and must be fetched again.
LayeredSurface::~LayeredSurface()
{
    // A bitmap still selected into a DC cannot be deleted.
    if (m_dc && m_oldBitmap) ::SelectObject(m_dc.Get(), m_oldBitmap);
}

bool LayeredSurface::Resize(Size size)
{
    // Without the bitmap test, a 0 by 0 request on an empty surface would match the empty view and
    // report success.
    if (size.cx == m_view.width && size.cy == m_view.height && m_bitmap) return true;
    if (m_dc && m_oldBitmap) ::SelectObject(m_dc.Get(), m_oldBitmap);
    m_oldBitmap = nullptr;
    m_bitmap.Reset();
    m_view = {};
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (!m_dc) m_dc.Reset(::CreateCompatibleDC(nullptr));
    if (!m_dc) return false;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = size.cx;
    bi.bmiHeader.biHeight = -size.cy;  // top-down, as PixelBufferView expects
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap.Reset(::CreateDIBSection(m_dc.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!m_bitmap || !bits) {
        m_bitmap.Reset();
        return false;
    }
    m_oldBitmap = ::SelectObject(m_dc.Get(), m_bitmap.Get());
    m_view.pixels = static_cast<PremultipliedBgra*>(bits);
    m_view.width = size.cx;
    m_view.height = size.cy;
    // Stride counts pixels, not bytes: 32-bit rows need no padding, so a width of 101 gives 101.
    m_view.stride = size.cx;
    return true;
}

bool LayeredSurface::PresentLayered(HWND hwnd, unsigned char opacity) const
{
    if (!m_bitmap) return false;
    ::GdiFlush();
    RECT rcWindow{};
    ::GetWindowRect(hwnd, &rcWindow);
    POINT ptDest{rcWindow.left, rcWindow.top};
    SIZE size{m_view.width, m_view.height};
    POINT ptSrc{0, 0};
    BLENDFUNCTION blend{};
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    // Multiplies each pixel's own alpha: opacity 128 over alpha 255 shows at about half strength.
    blend.SourceConstantAlpha = opacity;
    blend.AlphaFormat = AC_SRC_ALPHA;
    return ::UpdateLayeredWindow(hwnd, nullptr, &ptDest, &size, m_dc.Get(), &ptSrc, 0, &blend, ULW_ALPHA) != FALSE;
}

void LayeredSurface::PaintTo(HDC dc, const RECT& area) const
{
    if (!m_bitmap) return;
    ::GdiFlush();
    ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, m_dc.Get(), area.left, area.top,
             SRCCOPY);
}
