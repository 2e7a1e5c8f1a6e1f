// Start-up and shutdown around the toolkit's message loop: opens the main frame and runs the loop
// until the frame ends it; a removal under way finishes first.
#pragma once

#include <windows.h>

class UninstallLog;

class WindowRunner {
public:
    explicit WindowRunner(HINSTANCE instance) : m_hInstance(instance) {}
    // Writes to the run's `log`, and hands it to the windows.
    void Run(UninstallLog& log);
    // For a start refused beside a running uninstaller: its window (the offer, when it is up)
    // comes to the front, restored if it was minimised, so that the user sees where it is.
    static void ShowRunningInstance();

private:
    HINSTANCE m_hInstance;
};
