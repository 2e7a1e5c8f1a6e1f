// Code-page conversion and loose-file reading for the core, and the module the toolkit uses.
#include "toolkit/win32/Win32Hooks.h"

#include "base/SystemHelpers.h"
#include "toolkit/core/CResourceManagerUI.h"
#include "base/Win32Handles.h"
#include "toolkit/win32/WindowModule.h"

#include <windows.h>

namespace win32 {

// Gives the shared resource manager its Windows services: one function turns a wide name into ANSI
// bytes, the other reads a whole file into memory, and both report failure as nullopt.
// GetWindowModule goes the other way, taking the instance from that manager and falling back to
// the executable's module when none is set.
HINSTANCE GetWindowModule()
{
    void* instance = CResourceManagerUI::Shared().GetInstance();
    return instance ? static_cast<HINSTANCE>(instance) : ::GetModuleHandleW(nullptr);
}

std::optional<std::string> WideToAnsiName(std::wstring_view name)
{
    if (name.empty()) return std::string();
    // A name cut short at a NUL would be another name.
    if (name.find(L'\0') != std::wstring_view::npos) return std::nullopt;
    std::string narrow = WideToAnsi(std::wstring(name).c_str());
    if (narrow.empty()) return std::nullopt;
    return narrow;
}

std::optional<std::vector<uint8_t>> ReadLooseFile(std::wstring_view path)
{
    // A view need not end in a null, which CreateFileW requires.
    const std::wstring name(path);
    UniqueFileHandle file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    // Images are small; anything beyond 2 GiB cannot be one and is not read.
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    // A read may return less than asked. Zero bytes means the file ended before its measured size,
    // and the partial data is discarded.
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(bytes.size() - done);
        if (!::ReadFile(file.Get(), bytes.data() + done, want, &got, nullptr) || got == 0) return std::nullopt;
        done += got;
    }
    return bytes;
}

void InstallToolkitHooks()
{
    CResourceManagerUI& resources = CResourceManagerUI::Shared();
    resources.SetNarrowNameConverter(&WideToAnsiName);
    resources.SetLooseFileReader(&ReadLooseFile);
}

}  // namespace win32
