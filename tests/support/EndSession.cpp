// Ends a program's run from outside, as the system does: "quit" posts WM_QUIT to the thread of each
// visible top-level window of the given title; "logoff" sends each of those windows
// WM_QUERYENDSESSION and then WM_ENDSESSION, as Windows does when the user logs off.
// Exit code 0 when at least one window was reached, 1 when none was, 2 on wrong arguments.
#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

struct Search {
    const wchar_t* title;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND hwnd, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    if (IsWindowVisible(hwnd) && wcscmp(title, search->title) == 0) search->found.push_back(hwnd);
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return 2;
    const bool quit = wcscmp(argv[1], L"quit") == 0;
    if (!quit && wcscmp(argv[1], L"logoff") != 0) return 2;
    Search search{argv[2], {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    for (HWND hwnd : search.found) {
        if (quit) {
            PostThreadMessageW(GetWindowThreadProcessId(hwnd, nullptr), WM_QUIT, 0, 0);
            continue;
        }
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
        SendMessageTimeoutW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    }
    return search.found.empty() ? 1 : 0;
}
