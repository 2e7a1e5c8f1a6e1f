// Measures how quickly the uninstaller's main window answers while it removes the product: sends
// WM_NULL with SendMessageTimeoutW every few milliseconds until the watched folder is gone (or the
// window, or the time is up), then prints the median, the 99th percentile and the slowest answer.
//   ResponsivenessProbe.exe <folder being removed> [seconds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ResponsivenessProbe <folder being removed> [seconds]\n");
        return 2;
    }
    const wchar_t* watched = argv[1];
    double seconds = argc > 2 ? _wtof(argv[2]) : 300.0;
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    auto elapsed = [&] {
        QueryPerformanceCounter(&now);
        return double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    };

    HWND window = nullptr;
    while (!window && elapsed() < 30.0) {
        window = FindWindowW(L"Main", L"Mendara");
        Sleep(5);
    }
    if (!window) {
        std::fprintf(stderr, "no main window\n");
        return 1;
    }

    std::vector<double> answers;
    QueryPerformanceCounter(&start);
    while (IsWindow(window) && GetFileAttributesW(watched) != INVALID_FILE_ATTRIBUTES && elapsed() < seconds) {
        LARGE_INTEGER before, after;
        QueryPerformanceCounter(&before);
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) break;
        QueryPerformanceCounter(&after);
        answers.push_back(1000.0 * double(after.QuadPart - before.QuadPart) / double(frequency.QuadPart));
        Sleep(5);
    }
    if (answers.empty()) {
        std::fprintf(stderr, "no answers\n");
        return 1;
    }
    std::sort(answers.begin(), answers.end());
    auto at = [&](double q) { return answers[std::min(answers.size() - 1, size_t(q * double(answers.size())))]; };
    std::printf("%zu answers: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms\n", answers.size(), at(0.5),
                at(0.99), answers.back());
    return 0;
}
