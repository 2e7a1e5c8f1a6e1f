// The application object's life: created on first use, torn down by the C runtime at exit.
#include "shell/Application.h"

#include "shell/WindowRunner.h"

#include <objbase.h>

#include <new>

namespace {

Application* g_pApplication = nullptr;

// Registered with the C runtime's exit handling before the entry point runs.
struct ApplicationCleanup {
    ~ApplicationCleanup() { Application::Destroy(); }
} g_cleanup;

}  // namespace

Application* Application::Instance()
{
    if (g_pApplication == nullptr) g_pApplication = new (std::nothrow) Application();
    return g_pApplication;
}

void Application::Destroy()
{
    delete g_pApplication;
    g_pApplication = nullptr;
}

Application::~Application()
{
    delete m_pRunner;
    if (m_bComStarted) CoUninitialize();
}

bool Application::Init(HINSTANCE instance, LPCWSTR commandLine)
{
    // S_FALSE (COM already started on this thread) is refused as well.
    HRESULT started = CoInitialize(nullptr);
    if (SUCCEEDED(started)) m_bComStarted = true;
    if (started != S_OK) return false;
    if (instance == nullptr) return false;
    m_hInstance = instance;
    m_pRunner = new (std::nothrow) WindowRunner(instance);
    return m_pRunner != nullptr;
}
