// A program that imports WinINet by name, as the uninstaller once did: beside a planted
// wininet.dll it shows that the planting works where the program's folder is searched first.
#include <windows.h>

#include <wininet.h>

int wmain()
{
    return ::InternetCloseHandle(nullptr) ? 0 : 1;
}
