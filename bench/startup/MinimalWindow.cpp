// The start-up baselines: a Win32 program that registers a class and shows a 730 by 500 layered
// window, then runs its message loop until closed. Built twice: bare ("Minimal"), and with the calls
// that the uninstaller's start-up must make before its window appears ("MinimalStartup": the
// single-instance event, COM, and one configuration fetch from the same server started on a
// thread of its own, which the window does not wait for), so that the second is the fair floor of
// the real start-up. Nothing is stopped at start: the product is stopped when the removal begins.
#include <windows.h>

#ifdef MINIMAL_STARTUP_CALLS
#include <objbase.h>
#include <wininet.h>
#endif

#include <algorithm>

namespace {

#ifdef MINIMAL_STARTUP_CALLS
const wchar_t kTitle[] = L"MinimalStartup";

// The fetch, plainly: no bound, no parsing, nothing kept.
DWORD WINAPI Fetch(void*)
{
    HINTERNET session = InternetOpenA("ZazDownload/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET request =
        InternetOpenUrlA(session, "http://" CONFIG_SERVER_HOST "/config2.txt", nullptr, 0,
                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_TRANSFER_BINARY, 0);
    DWORD value = 0, size = sizeof(value), index = 0;
    HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &value, &size, &index);
    HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &value, &size, &index);
    char body[1024];
    DWORD count = 0;
    while (InternetReadFile(request, body, sizeof(body), &count) && count > 0) {}
    InternetCloseHandle(request);
    InternetCloseHandle(session);
    return 0;
}

// The required work before the window.
void RequiredStartupCalls()
{
    CreateEventW(nullptr, FALSE, FALSE, L"MinimalStartup_Instance");
    CoInitialize(nullptr);
    HANDLE fetch = CreateThread(nullptr, 0, Fetch, nullptr, 0, nullptr);
    if (fetch != nullptr) CloseHandle(fetch);
}
#else
const wchar_t kTitle[] = L"Minimal";
#endif

LRESULT CALLBACK MinimalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
#ifdef MINIMAL_STARTUP_CALLS
    RequiredStartupCalls();
#endif
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = MinimalProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"MinimalLayered";
    RegisterClassW(&windowClass);

    const int width = 730, height = 500;
    HWND window = CreateWindowExW(WS_EX_LAYERED, L"MinimalLayered", kTitle, WS_POPUP, 0, 0, width, height, nullptr,
                                  nullptr, instance, nullptr);

    // One opaque frame, shown the way a layered window is shown.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    std::fill_n(static_cast<DWORD*>(bits), width * height, 0xFF20C0C8u);
    POINT source = {0, 0};
    SIZE size = {width, height};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, screen, nullptr, &size, memory, &source, 0, &blend, ULW_ALPHA);
    ShowWindow(window, SW_SHOW);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return 0;
}
