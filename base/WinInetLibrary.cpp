// WinINet's calls through the library loaded from the system folder.
#include "base/WinInetLibrary.h"

#include "base/SystemLibrary.h"

namespace {

struct Entries {
    decltype(&::InternetOpenA) open = nullptr;
    decltype(&::InternetSetOptionA) setOption = nullptr;
    decltype(&::InternetOpenUrlA) openUrl = nullptr;
    decltype(&::HttpQueryInfoW) queryInfo = nullptr;
    decltype(&::InternetQueryDataAvailable) dataAvailable = nullptr;
    decltype(&::InternetReadFile) readFile = nullptr;
    decltype(&::InternetCloseHandle) closeHandle = nullptr;
};

// Loaded once, by whichever thread comes first (the fetch's worker, or a window thread closing a
// handle), and never freed: handles of it may be closed up to the process's end.
const Entries& Loaded()
{
    static const Entries entries = [] {
        Entries loaded;
        const HMODULE module = LoadSystemLibrary(L"wininet.dll");
        loaded.open = SystemLibraryEntry<decltype(&::InternetOpenA)>(module, "InternetOpenA");
        loaded.setOption = SystemLibraryEntry<decltype(&::InternetSetOptionA)>(module, "InternetSetOptionA");
        loaded.openUrl = SystemLibraryEntry<decltype(&::InternetOpenUrlA)>(module, "InternetOpenUrlA");
        loaded.queryInfo = SystemLibraryEntry<decltype(&::HttpQueryInfoW)>(module, "HttpQueryInfoW");
        loaded.dataAvailable =
            SystemLibraryEntry<decltype(&::InternetQueryDataAvailable)>(module, "InternetQueryDataAvailable");
        loaded.readFile = SystemLibraryEntry<decltype(&::InternetReadFile)>(module, "InternetReadFile");
        loaded.closeHandle = SystemLibraryEntry<decltype(&::InternetCloseHandle)>(module, "InternetCloseHandle");
        return loaded;
    }();
    return entries;
}

}  // namespace

HINTERNET WinInetLibrary::InternetOpenA(const char* agent, DWORD access, const char* proxy, const char* bypass,
                                        DWORD flags)
{
    const Entries& entries = Loaded();
    return entries.open != nullptr ? entries.open(agent, access, proxy, bypass, flags) : nullptr;
}

BOOL WinInetLibrary::InternetSetOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD length)
{
    const Entries& entries = Loaded();
    return entries.setOption != nullptr ? entries.setOption(handle, option, buffer, length) : FALSE;
}

HINTERNET WinInetLibrary::InternetOpenUrlA(HINTERNET session, const char* url, const char* headers, DWORD headersLength,
                                           DWORD flags, DWORD_PTR context)
{
    const Entries& entries = Loaded();
    return entries.openUrl != nullptr ? entries.openUrl(session, url, headers, headersLength, flags, context) : nullptr;
}

BOOL WinInetLibrary::HttpQueryInfoW(HINTERNET request, DWORD level, void* buffer, DWORD* length, DWORD* index)
{
    const Entries& entries = Loaded();
    return entries.queryInfo != nullptr ? entries.queryInfo(request, level, buffer, length, index) : FALSE;
}

BOOL WinInetLibrary::InternetQueryDataAvailable(HINTERNET file, DWORD* available)
{
    const Entries& entries = Loaded();
    if (entries.dataAvailable == nullptr) {
        if (available != nullptr) *available = 0;
        return FALSE;
    }
    return entries.dataAvailable(file, available, 0, 0);
}

BOOL WinInetLibrary::InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* read)
{
    const Entries& entries = Loaded();
    if (entries.readFile == nullptr) {
        if (read != nullptr) *read = 0;
        return FALSE;
    }
    return entries.readFile(file, buffer, toRead, read);
}

BOOL WinInetLibrary::InternetCloseHandle(HINTERNET handle)
{
    const Entries& entries = Loaded();
    return entries.closeHandle != nullptr ? entries.closeHandle(handle) : FALSE;
}
