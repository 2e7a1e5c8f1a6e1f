// WinINet, loaded from the system folder on its first use: it is no DLL that the system always
// takes from its own folder, so a static import would take a planted one from beside the program.
// Each call answers as WinINet answers a failure (null or FALSE) when the library cannot be had.
#pragma once

#include <windows.h>

#include <wininet.h>

class WinInetLibrary {
public:
    static HINTERNET InternetOpenA(const char* agent, DWORD access, const char* proxy, const char* bypass, DWORD flags);
    static BOOL InternetSetOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD length);
    static HINTERNET InternetOpenUrlA(HINTERNET session, const char* url, const char* headers, DWORD headersLength,
                                      DWORD flags, DWORD_PTR context);
    static BOOL HttpQueryInfoW(HINTERNET request, DWORD level, void* buffer, DWORD* length, DWORD* index);
    // Waits for some of the body (as WinINet's time-outs allow) and says how many bytes are in.
    static BOOL InternetQueryDataAvailable(HINTERNET file, DWORD* available);
    static BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* read);
    static BOOL InternetCloseHandle(HINTERNET handle);
};
