// The ANSI code page a Windows test process is meant to run with: 936 as the harness sets it, or
// the one a second run asks for through EXPECTED_ANSI_CODE_PAGE.
#pragma once

#include <windows.h>

#include <cstdlib>

inline UINT ExpectedAnsiCodePage()
{
    const char* asked = std::getenv("EXPECTED_ANSI_CODE_PAGE");
    return asked != nullptr ? static_cast<UINT>(std::strtoul(asked, nullptr, 10)) : 936u;
}
