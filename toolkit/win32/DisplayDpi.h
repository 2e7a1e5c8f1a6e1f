// The display scale a window is drawn at, from the system: per monitor where the system says so.
#pragma once

#include <windows.h>

// WM_DPICHANGED: the window moved to a monitor of another scale (wParam: the new DPI twice, lParam:
// the suggested window rectangle). Systems before Windows 8.1 never send it.
constexpr UINT kDpiChangedMessage = 0x02E0;
// WM_GETDPISCALEDSIZE: asks the window's size at a coming DPI (lParam: the size to fill in).
constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;

// The scales the system offers, 100 % to 500 %: a DPI outside them is none a monitor has.
constexpr unsigned kLowestDpi = 96;
constexpr unsigned kHighestDpi = 480;
// The DPI bounded to the scales the system offers.
unsigned BoundedDpi(unsigned dpi);

// The DPI of the window's monitor through GetDpiForWindow where the system has it (Windows 10),
// else the system DPI, bounded; 96 when neither can be read. The newer call is looked up at run time, so
// the program still starts on Windows 7.
unsigned WindowDpi(HWND hwnd);
