// A screen reader's first request to a running program, timed from another process: asks the
// window for its accessible object (WM_GETOBJECT, answered by the program) and reads its child
// count through it, twice. Prints the milliseconds of the first request and of the second, so
// that what the program does on its first answer shows as the difference.
//   ReaderRequestProbe.exe <window class>
#include <windows.h>

#include <oleacc.h>

#include <cstdio>

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency)
{
    return 1000.0 * double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// One request as a reader makes it; the time in ms, or a negative number when it failed.
double TimedRequest(HWND window, const LARGE_INTEGER& frequency)
{
    LARGE_INTEGER before, after;
    QueryPerformanceCounter(&before);
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        accessible == nullptr)
        return -1;
    long children = 0;
    HRESULT hr = accessible->get_accChildCount(&children);
    QueryPerformanceCounter(&after);
    accessible->Release();
    return SUCCEEDED(hr) && children > 0 ? Milliseconds(before, after, frequency) : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ReaderRequestProbe <window class>\n");
        return 2;
    }
    CoInitialize(nullptr);
    HWND window = nullptr;
    for (int i = 0; i < 200 && window == nullptr; ++i) {
        window = FindWindowW(argv[1], nullptr);
        if (window == nullptr) Sleep(50);
    }
    if (window == nullptr) {
        std::fprintf(stderr, "no window of class %ls\n", argv[1]);
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double first = TimedRequest(window, frequency);
    const double second = TimedRequest(window, frequency);
    if (first < 0 || second < 0) {
        std::fprintf(stderr, "the window gave no accessible object with children\n");
        return 1;
    }
    std::printf("%.1f %.1f\n", first, second);
    CoUninitialize();
    return 0;
}
