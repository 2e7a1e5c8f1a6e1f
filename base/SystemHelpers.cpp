// Small stateless helpers over the Windows API: text conversion, shell start, registry, formatting.
#include "base/SystemHelpers.h"

#include "base/Win32Handles.h"

#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// An owner for an opened key. An empty or null subkey may be answered with the root handle itself,
// which is not ours to close.
win32::UniqueRegKey OwnUnlessRoot(HKEY key, HKEY root)
{
    return win32::UniqueRegKey(key != root ? key : nullptr);
}

}  // namespace

std::string WideToAnsi(const wchar_t* text)
{
    if (text == nullptr) return std::string();
    // The count includes the terminator: below 2 means failure or nothing but the terminator.
    const int count = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (count < 2) return std::string();
    std::vector<char> buffer(static_cast<size_t>(count), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, buffer.data(), count, nullptr, nullptr);
    return std::string(buffer.data());
}

std::wstring AnsiToWide(const char* text)
{
    return CodePageToWide(text, CP_ACP);
}

std::wstring CodePageToWide(const char* text, UINT codePage)
{
    if (text == nullptr) return std::wstring();
    const int count = ::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (count <= 0) return std::wstring();
    std::vector<wchar_t> buffer(static_cast<size_t>(count), L'\0');
    ::MultiByteToWideChar(codePage, 0, text, -1, buffer.data(), count);
    return std::wstring(buffer.data());
}

std::string BuildShellOpenPath(const char* directory, const char* file)
{
    std::string path;
    if (directory != nullptr) {
        // One backslash always, even after a directory that already ends in one.
        path = directory;
        path += '\\';
    }
    if (file != nullptr) path += file;
    return path;
}

bool ShellOpen(const char* directory, const char* file, const char* parameters, int show)
{
    const std::string path = BuildShellOpenPath(directory, file);
    // Fire and forget: the result only tells the log whether the shell started the program.
    const HINSTANCE result = ::ShellExecuteA(nullptr, "open", path.c_str(), parameters, directory, show);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

std::string RegReadString(HKEY root, const char* subkey, const char* name, DWORD size, REGSAM access)
{
    std::vector<char> buffer(size, '\0');
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, subkey, 0, access, &key) != ERROR_SUCCESS) return std::string();
    const win32::UniqueRegKey owner = OwnUnlessRoot(key, root);
    if (size == 0) return std::string();
    DWORD type = 0;
    DWORD bytes = size;
    const LONG result = ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    // A failed query (a missing value, or one too long for the buffer, which leaves the buffer's
    // contents undefined) reads as the empty text.
    if (result != ERROR_SUCCESS) return std::string();
    // The text ends at its first NUL inside the buffer. A value that fills the buffer without a
    // terminator did not fit either: the buffer holds at most size - 1 characters.
    const char* text = buffer.data();
    const void* end = std::memchr(text, '\0', size);
    if (end == nullptr) return std::string();
    return std::string(text, static_cast<const char*>(end));
}

LONG RegWriteString(HKEY root, const char* subkey, const char* name, const char* text, REGSAM access)
{
    HKEY key = nullptr;
    const LONG openResult = ::RegOpenKeyExA(root, subkey, 0, access, &key);
    if (openResult != ERROR_SUCCESS) return openResult;
    win32::UniqueRegKey owner = OwnUnlessRoot(key, root);
    const char* data = text != nullptr ? text : "";
    // The length has no terminator: "1" is written as one byte.
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), static_cast<DWORD>(std::strlen(data)));
    return owner ? ::RegCloseKey(owner.Release()) : ERROR_SUCCESS;
}

void RegCreateSubKey(HKEY root, const char* subkey, const char* path, REGSAM access)
{
    // With a null subkey this opens the root itself.
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(root, subkey, 0, access, &opened) != ERROR_SUCCESS) return;
    const win32::UniqueRegKey openedOwner = OwnUnlessRoot(opened, root);
    // Creates the missing intermediate keys too.
    // An empty path hands back the opened key itself, which must be closed only once.
    HKEY created = nullptr;
    if (::RegCreateKeyA(opened, path, &created) != ERROR_SUCCESS) created = nullptr;
    const win32::UniqueRegKey createdOwner = OwnUnlessRoot(created, opened);
}

bool RegKeyExists(HKEY root, const char* subkey)
{
    HKEY key = nullptr;
    if (::RegOpenKeyA(root, subkey, &key) != ERROR_SUCCESS) return false;
    const win32::UniqueRegKey owner = OwnUnlessRoot(key, root);
    // A query of the default value with no buffer.
    return ::RegQueryValueA(key, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

LONG RegRemoveValue(HKEY root, const char* subkey, const char* name)
{
    HKEY key = nullptr;
    const LONG opened = ::RegOpenKeyA(root, subkey, &key);
    if (opened != ERROR_SUCCESS) return opened;
    const win32::UniqueRegKey owner = OwnUnlessRoot(key, root);
    return ::RegDeleteValueA(key, name);
}

int FormatNarrowBounded(char (&buffer)[kFormatBufferSize], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, kFormatBufferSize, format, args);
    va_end(args);
    // Runtimes disagree on overflow (C99 gives the needed length, older ones -1 and maybe no
    // terminator): both are an overflow here, which empties the buffer as sprintf_s would.
    if (written < 0 || written >= kFormatBufferSize) {
        buffer[0] = '\0';
        return -1;
    }
    return written;
}

int FormatNarrow(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = std::vsprintf(buffer, format, args);
    va_end(args);
    return written;
}

int FormatWideBounded(wchar_t (&buffer)[kFormatBufferSize], const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // The Microsoft runtime's own wide formatter, where "%s" takes a wide text; the standard
    // vswprintf of MinGW's C99 printf would read it as narrow. It gives -1 on overflow, and no
    // terminator when the text exactly fills the buffer.
    const int written = ::_vsnwprintf(buffer, kFormatBufferSize, format, args);
    va_end(args);
    if (written < 0 || written >= kFormatBufferSize) {
        buffer[0] = L'\0';
        return -1;
    }
    return written;
}
