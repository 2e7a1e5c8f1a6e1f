// A program that imports a display-scale call Windows 7 lacks: the import check must refuse it.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return static_cast<int>(GetDpiForWindow(GetDesktopWindow()));
}
