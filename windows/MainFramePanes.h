// The panes the main frame's layout names: each an element whose own layout is "<name>.xml".
// Portable, so that the host's tools and tests assemble the same panes as the program.
#pragma once

#include <string>
#include <vector>

inline constexpr wchar_t kSystemWindowPane[] = L"SystemWindow";
inline constexpr wchar_t kWelcomeWindowPane[] = L"WelcomeWindow";

inline std::vector<std::wstring> MainFramePanes()
{
    return {kSystemWindowPane, kWelcomeWindowPane};
}
