// The process-wide application object: COM, the module handle and the runner of the main window.
#pragma once

#include <windows.h>

class WindowRunner;

class Application {
public:
    // The one object, created on first use; torn down at process exit.
    static Application* Instance();
    // Starts COM and keeps the module handle; false when the program must not go on.
    bool Init(HINSTANCE instance, LPCWSTR commandLine);
    WindowRunner* GetRunner() const { return m_pRunner; }
    HINSTANCE GetInstanceHandle() const { return m_hInstance; }

    // The static clean-up at exit: the runner, then COM, then the object.
    static void Destroy();

private:
    Application() = default;
    ~Application();

    HINSTANCE m_hInstance = nullptr;
    WindowRunner* m_pRunner = nullptr;
    bool m_bComStarted = false;
};
