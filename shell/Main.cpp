// The uninstaller's entry point: one instance at a time, then the application's run.
#include "Application.h"
#include "WindowRunner.h"

#include <windows.h>

namespace {

// In the current session's namespace: a start in another session is not refused.
const wchar_t kInstanceEventName[] = L"LumFixora_UNINSTALL_20240201";

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    // The handle is never closed: it marks the running instance until the process ends.
    HANDLE instanceEvent = CreateEventW(nullptr, FALSE, FALSE, kInstanceEventName);
    if (instanceEvent != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) return -1;

    Application* application = Application::Instance();
    if (application == nullptr || !application->Init(instance, commandLine)) return -1;

    application->GetRunner()->Run();
    return 0;
}
