// Screen probing and the recording test window.
#include "tests/toolkit/win32/WindowTestSupport.h"

// Reads colours back from the desktop and puts up windows at known places, so that tests can check
// what is really shown. Both readers copy from the screen DC and return 0xRRGGBB with the top byte
// clear, so their results compare directly. A Backdrop is painted before its constructor returns,
// and a capture may follow at once.
unsigned ScreenPixel(int x, int y)
{
    HDC dc = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(nullptr, dc);
    // COLORREF keeps red in its low byte: pure red 0x0000FF becomes 0xFF0000. A point off the
    // screen yields CLR_INVALID, which comes out as white.
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

std::vector<unsigned> CaptureScreen(const RECT& area)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    std::vector<unsigned> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // Negative height makes the bitmap top-down, so pixel (x, y) of the area lands at y * width +
    // x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    const unsigned* p = static_cast<const unsigned*>(bits);
    // Rows of 32-bit pixels carry no padding, so one flat index serves; the mask drops the unused
    // fourth byte.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = p[i] & 0xFFFFFF;
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

HWND TestSkinWindow::CreateAt(int x, int y, HWND owner, DWORD exStyle)
{
    HWND hwnd = Create(owner, L"toolkit test", WS_POPUP | WS_CAPTION | WS_SYSMENU, exStyle, 0, 0, 0, 0, nullptr);
    // SWP_NOSIZE keeps the size the window has by now; the zeros are ignored.
    if (hwnd) ::SetWindowPos(hwnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return hwnd;
}

namespace {
LRESULT CALLBACK BackdropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
}  // namespace

Backdrop::Backdrop(int x, int y, int cx, int cy, COLORREF color) : m_brush(::CreateSolidBrush(color))
{
    static const wchar_t* const kClass = L"ToolkitTestBackdrop";
    WNDCLASSW wc{};
    // The class outlives each Backdrop, so only the first one registers it.
    if (!::GetClassInfoW(::GetModuleHandleW(nullptr), kClass, &wc)) {
        wc.lpfnWndProc = BackdropProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        ::RegisterClassW(&wc);
    }
    m_hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"backdrop", WS_POPUP, x, y, cx, cy, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    ::SetClassLongPtrW(m_hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(m_brush));
    ::ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
    ::UpdateWindow(m_hwnd);
}

// The window goes before the brush it is painted with.
Backdrop::~Backdrop()
{
    ::DestroyWindow(m_hwnd);
    ::DeleteObject(m_brush);
}
