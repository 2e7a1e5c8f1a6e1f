// A stand-in for the product's main program in test and demo installations: it records that it
// ran (command line, working folder, show command) in "fixora-ran.txt" beside itself, then exits.
// Started with "stay" it keeps running with a window titled "Fixora" until it is closed or ended,
// as the product does while the user works; a close request adds "closed" to the record, then
// "saved" as the product saves its work before it ends, and each change of its activation
// "active" or "inactive". Started with "stubborn" it records a close request and ignores it, as a
// product that does not answer, so that only being ended stops it.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

wchar_t g_record[MAX_PATH] = {};
bool g_stubborn = false;

void Record(const wchar_t* text)
{
    FILE* record = _wfopen(g_record, L"a");
    if (!record) return;
    fputws(text, record);
    fclose(record);
}

LRESULT CALLBACK StayProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        Record(L"closed\n");
        if (g_stubborn) return 0;
        Record(L"saved\n");
    }
    // Which window has the user's attention, for tests that bring another to the front.
    if (message == WM_ACTIVATE) Record(LOWORD(wParam) == WA_INACTIVE ? L"inactive\n" : L"active\n");
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int Stay(HINSTANCE instance)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = StayProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"FixoraStandIn";
    if (!RegisterClassW(&windowClass)) return 1;
    HWND window = CreateWindowW(L"FixoraStandIn", L"Fixora", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr, instance, nullptr);
    if (!window) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show)
{
    DWORD length = GetModuleFileNameW(nullptr, g_record, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    wchar_t* slash = wcsrchr(g_record, L'\\');
    if (!slash) return 1;
    wcscpy(slash + 1, L"fixora-ran.txt");

    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);

    FILE* record = _wfopen(g_record, L"a");
    if (!record) return 1;
    fwprintf(record, L"ran\ncommand line: %ls\nworking folder: %ls\nshow: %d\n", commandLine, folder, show);
    fclose(record);
    g_stubborn = wcscmp(commandLine, L"stubborn") == 0;
    if (wcscmp(commandLine, L"stay") == 0 || g_stubborn) return Stay(instance);
    return 0;
}
