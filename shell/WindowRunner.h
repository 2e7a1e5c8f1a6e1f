// Start-up and shutdown around the toolkit's message loop: stops a running product, opens the
// main frame and runs the loop until the frame ends it; a removal under way finishes first.
#pragma once

#include <windows.h>

class WindowRunner {
public:
    explicit WindowRunner(HINSTANCE instance) : m_hInstance(instance) {}
    void Run();

private:
    HINSTANCE m_hInstance;
};
