// Ends a program's run from outside, as other programs and the system do, on each visible
// top-level window of the given title: "quit" posts WM_QUIT to the window's thread, "quit-window"
// posts it to the window itself, "close" posts WM_CLOSE (as a plain taskkill does), and "logoff"
// sends WM_QUERYENDSESSION and then WM_ENDSESSION, as Windows does when the user logs off and
// chooses to end the session whatever the programs answer. For "logoff" it prints each window's
// answer to the query ("query 1": may end, "query 0": asks to wait) once WM_ENDSESSION has returned.
// Exit code 0 when at least one window was reached, 1 when none was, 2 on wrong arguments.
#include "tests/support/TopLevelWindows.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// A program may hold the end of the session while it finishes its work; the tool waits that long.
constexpr UINT kEndSessionWaitMs = 120000;

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return 2;
    const wchar_t* how = argv[1];
    if (wcscmp(how, L"quit") != 0 && wcscmp(how, L"quit-window") != 0 && wcscmp(how, L"close") != 0 &&
        wcscmp(how, L"logoff") != 0)
        return 2;
    const wchar_t* title = argv[2];
    const std::vector<HWND> found = FindTopLevelWindows([title](HWND hwnd) {
        wchar_t text[256] = {};
        GetWindowTextW(hwnd, text, 256);
        return IsWindowVisible(hwnd) && wcscmp(text, title) == 0;
    });
    for (HWND hwnd : found) {
        if (wcscmp(how, L"quit") == 0) {
            PostThreadMessageW(GetWindowThreadProcessId(hwnd, nullptr), WM_QUIT, 0, 0);
        } else if (wcscmp(how, L"quit-window") == 0) {
            PostMessageW(hwnd, WM_QUIT, 0, 0);
        } else if (wcscmp(how, L"close") == 0) {
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        } else {
            DWORD_PTR answer = 0, ignored = 0;
            SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
            SendMessageTimeoutW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, kEndSessionWaitMs, &ignored);
            std::printf("query %u\n", answer != 0 ? 1u : 0u);
        }
    }
    std::fflush(stdout);
    return found.empty() ? 1 : 0;
}
