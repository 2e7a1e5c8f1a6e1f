// Plays another program that has learnt the uninstaller's own message numbers: to every top-level
// window of the given class it posts each of them (the bus's five, the toolkit's task wake-up and
// redraw request) with made-up parameters, then sends every private and registered number, from
// WM_USER to 0xFFFF, with made-up parameters, and at last asks each window for an answer.
// With "system" after the class it plays the system instead: it sends and posts the messages only
// the system may send a window (creation, destruction, and those whose parameter is an address:
// a made-up creation parameter pointing into the program's image, a new DPI of 65,535 with a
// made-up rectangle, sizes and positions), then asks each window for an answer.
// With "flood STOP-FILE" after the class it fills the windows' queue instead: every half second it
// posts each window 10,000 messages that mean nothing to it (as many as Windows lets a queue
// hold), until the file STOP-FILE exists, counting the posts the queue refused.
// Prints what it did. Exit code 0 when every window still answers, 1 when no window was found,
// 2 on wrong arguments, 3 when a window stopped answering or went away.
#include "toolkit/win32/Win32WindowHost.h"
#include "bus/Messages.h"
#include "tests/support/TopLevelWindows.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// Values no message of the program carries: nothing, small numbers, an unmapped address, the
// start of the program's image and the system's shared page (both readable, neither a heap
// object), and all bits set.
struct Parameters {
    WPARAM wParam;
    LPARAM lParam;
};
const Parameters kMadeUp[] = {
    {0, 0},
    {1, 1},
    {0xDEADBEEF, static_cast<LPARAM>(0xDEADBEEF)},
    {0x00400000, 0x00400000},
    {0x7FFE0000, 0x7FFE0000},
    {static_cast<WPARAM>(-1), -1},
};

// The system's own messages, sent (the system copies the structures given across) and posted
// (where the system lets them be posted) with made-up parameters. Returns the sends answered and
// counts the posts taken.
int PlayTheSystem(HWND hwnd, int& posted)
{
    constexpr UINT kDpiChanged = 0x02E0;
    constexpr UINT kGetDpiScaledSize = 0x02E4;
    CREATESTRUCTW create{};
    create.lpCreateParams = reinterpret_cast<void*>(0x00401000);  // inside the program's image
    create.cx = 730;
    create.cy = 500;
    create.lpszName = L"Mendara";
    create.lpszClass = L"Main";
    MINMAXINFO minMax{};
    WINDOWPOS position{hwnd, nullptr, -32000, -32000, 1, 1, SWP_NOZORDER};
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Message messages[] = {
        {WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)},
        {WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)},
        {kDpiChanged, MAKEWPARAM(0xFFFF, 0xFFFF), static_cast<LPARAM>(0xDEADBEEF)},
        {kDpiChanged, MAKEWPARAM(0xFFFF, 0xFFFF), 0x00400000},
        {kGetDpiScaledSize, 0xFFFF, static_cast<LPARAM>(0xDEADBEEF)},
        {WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minMax)},
        {WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position)},
        {WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position)},
        {WM_DESTROY, 0, 0},
        {WM_NCDESTROY, 0, 0},
    };
    int sent = 0;
    for (const Message& m : messages) {
        posted += PostMessageW(hwnd, m.message, m.wParam, m.lParam) != FALSE;
        DWORD_PTR answer = 0;
        sent += SendMessageTimeoutW(hwnd, m.message, m.wParam, m.lParam, SMTO_ABORTIFHUNG, 5000, &answer) != 0;
    }
    return sent;
}

// Bursts of kFloodBurst posts to each window, every kFloodPauseMs, until `stopFile` exists.
const int kFloodBurst = 10000;
const DWORD kFloodPauseMs = 500;
void Flood(const std::vector<HWND>& windows, const wchar_t* stopFile, int& posted, int& refused)
{
    while (GetFileAttributesW(stopFile) == INVALID_FILE_ATTRIBUTES) {
        for (HWND hwnd : windows)
            for (int i = 0; i < kFloodBurst; ++i) {
                if (PostMessageW(hwnd, WM_NULL, 0, 0))
                    ++posted;
                else
                    ++refused;
            }
        Sleep(kFloodPauseMs);
    }
}

bool Answers(HWND hwnd)
{
    DWORD_PTR answer = 0;
    return IsWindow(hwnd) && SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer) != 0;
}

bool AllAnswer(const std::vector<HWND>& windows)
{
    bool all = true;
    for (HWND hwnd : windows) all = all && Answers(hwnd);
    return all;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || argc > 4) return 2;
    const wchar_t* windowClass = argv[1];
    const bool playTheSystem = argc == 3 && lstrcmpW(argv[2], L"system") == 0;
    const bool flood = argc == 4 && lstrcmpW(argv[2], L"flood") == 0;
    if (argc > 2 && !playTheSystem && !flood) return 2;
    const std::vector<HWND> found = FindTopLevelWindows([windowClass](HWND hwnd) {
        wchar_t name[256] = {};
        GetClassNameW(hwnd, name, 256);
        return lstrcmpW(name, windowClass) == 0;
    });
    if (found.empty()) return 1;

    const UINT named[] = {
        static_cast<UINT>(MsgMinimize),          static_cast<UINT>(MsgClose), static_cast<UINT>(MsgUninstallStarted),
        static_cast<UINT>(MsgUninstallFinished), static_cast<UINT>(MsgQuit),  Win32WindowHost::TaskMessage(),
        Win32WindowHost::kInvalidateMessage,
    };
    int posted = 0;
    int sent = 0;
    if (flood) {
        int refused = 0;
        Flood(found, argv[3], posted, refused);
        const bool answering = AllAnswer(found);
        std::printf("windows %u flooded: posted %d refused %d answering %s\n", static_cast<unsigned>(found.size()),
                    posted, refused, answering ? "yes" : "no");
        return answering ? 0 : 3;
    }
    for (HWND hwnd : found) {
        if (playTheSystem) {
            sent += PlayTheSystem(hwnd, posted);
            continue;
        }
        for (UINT message : named)
            for (const Parameters& p : kMadeUp) posted += PostMessageW(hwnd, message, p.wParam, p.lParam) != FALSE;
        // Each number once, the made-up values taken in turn; a send waits for its answer.
        for (UINT message = WM_USER; message <= 0xFFFF; ++message) {
            const Parameters& p = kMadeUp[message % (sizeof(kMadeUp) / sizeof(kMadeUp[0]))];
            DWORD_PTR answer = 0;
            sent += SendMessageTimeoutW(hwnd, message, p.wParam, p.lParam, SMTO_ABORTIFHUNG, 5000, &answer) != 0;
        }
    }
    const bool allAnswer = AllAnswer(found);
    std::printf("windows %u posted %d sent %d answering %s\n", static_cast<unsigned>(found.size()), posted, sent,
                allAnswer ? "yes" : "no");
    return allAnswer ? 0 : 3;
}
