// Reading a window's DPI without importing a call that older systems lack.
#include "toolkit/win32/DisplayDpi.h"

#include "base/Win32Handles.h"

namespace {
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

GetDpiForWindowFunction LookUpGetDpiForWindow()
{
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    // Through void*: a FARPROC is a function of another type.
    return reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "GetDpiForWindow")));
}
}  // namespace

unsigned BoundedDpi(unsigned dpi)
{
    return dpi < kLowestDpi ? kLowestDpi : dpi > kHighestDpi ? kHighestDpi : dpi;
}

unsigned WindowDpi(HWND hwnd)
{
    static const GetDpiForWindowFunction getDpiForWindow = LookUpGetDpiForWindow();
    if (getDpiForWindow && hwnd) {
        const UINT dpi = getDpiForWindow(hwnd);
        if (dpi != 0) return BoundedDpi(dpi);
    }
    win32::WindowDc screen(nullptr);
    const int dpi = screen.Get() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
    return dpi > 0 ? BoundedDpi(static_cast<unsigned>(dpi)) : kLowestDpi;
}
