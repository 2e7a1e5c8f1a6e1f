// Small stateless helpers over the Windows API shared by the whole program: text conversion,
// starting a program through the shell, five registry operations and formatting into fixed buffers.
// None of them throws or reports: a failure gives an empty text, a false result or an error code.
#pragma once

#include <windows.h>

#include <string>

// UTF-16 to the ANSI code page and back; null or unconvertible input gives the empty text.
std::string WideToAnsi(const wchar_t* text);
std::wstring AnsiToWide(const char* text);
// From the given code page to UTF-16; null or unconvertible input gives the empty text.
std::wstring CodePageToWide(const char* text, UINT codePage);

// The program's own narrow texts with Chinese in them are written in this code page, and are
// converted with it whatever the system's ANSI code page is.
constexpr UINT kLiteralCodePage = 936;

// Opens directory + "\" + file (or file alone without a directory) with the verb "open",
// the directory as working folder. Does not wait; true when the shell started it (for the log:
// the program's course never depends on it).
bool ShellOpen(const char* directory, const char* file, const char* parameters, int show);
// The path ShellOpen starts: directory + "\" + file, or the file alone when directory is null.
std::string BuildShellOpenPath(const char* directory, const char* file);

// Registry helpers over the narrow "A" functions, in the registry view of a 32-bit process.
std::string RegReadString(HKEY root, const char* subkey, const char* name, DWORD size, REGSAM access);
LONG RegWriteString(HKEY root, const char* subkey, const char* name, const char* text, REGSAM access);
void RegCreateSubKey(HKEY root, const char* subkey, const char* path, REGSAM access);
bool RegKeyExists(HKEY root, const char* subkey);
// The result of opening the key, else of the deletion (ERROR_FILE_NOT_FOUND when there was none).
LONG RegRemoveValue(HKEY root, const char* subkey, const char* name);

// Every formatted text of the program lives in a buffer of this many characters.
constexpr int kFormatBufferSize = MAX_PATH;

// Narrow, bounded by the buffer (the sprintf_s contract: on overflow the buffer is emptied and the
// result is negative).
int FormatNarrowBounded(char (&buffer)[kFormatBufferSize], const char* format, ...);
// Narrow, unbounded (the sprintf contract); only for texts known to be short.
int FormatNarrow(char* buffer, const char* format, ...);
// Wide, bounded by the buffer (the swprintf_s contract); "%s" takes a wide text.
int FormatWideBounded(wchar_t (&buffer)[kFormatBufferSize], const wchar_t* format, ...);
