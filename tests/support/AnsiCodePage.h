// The ANSI code page of Windows tests: the one a test process is meant to run with, and text
// narrowed into it, as the program's narrow calls see it.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

// 936 as the harness sets it, or the one a second run asks for through EXPECTED_ANSI_CODE_PAGE.

inline UINT ExpectedAnsiCodePage()
{
    const char* asked = std::getenv("EXPECTED_ANSI_CODE_PAGE");
    return asked != nullptr ? static_cast<UINT>(std::strtoul(asked, nullptr, 10)) : 936u;
}

// The text in the process's ANSI code page; characters it cannot spell become its default one.
inline std::string Narrow(const std::wstring& text)
{
    const int count = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (count <= 1) return std::string();
    std::string out(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], count, nullptr, nullptr);
    out.resize(static_cast<size_t>(count - 1));
    return out;
}
