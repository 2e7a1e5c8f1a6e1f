// The top-level windows of the desktop that a test tool acts on.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace top_level_windows {

struct Search {
    const std::function<bool(HWND)>* wanted;
    std::vector<HWND> found;
};

inline BOOL CALLBACK Collect(HWND hwnd, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    if ((*search->wanted)(hwnd)) search->found.push_back(hwnd);
    return TRUE;
}

}  // namespace top_level_windows

// Every top-level window for which `wanted` holds, in the system's order.
inline std::vector<HWND> FindTopLevelWindows(const std::function<bool(HWND)>& wanted)
{
    top_level_windows::Search search{&wanted, {}};
    EnumWindows(top_level_windows::Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
