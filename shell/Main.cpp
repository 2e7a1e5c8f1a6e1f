// The uninstaller's entry point: one instance at a time, then the application's run.
#include "base/LogLine.h"
#include "base/SystemLibrary.h"
#include "shell/Application.h"
#include "shell/ProgramEnd.h"
#include "base/UninstallLog.h"
#include "shell/WindowRunner.h"
#include "uninstall/ProtectedFolders.h"

#include "ProductVersion.h"

#include <windows.h>

namespace {

// In the current session's namespace: a start in another session is not refused.
const wchar_t kInstanceEventName[] = L"LumFixora_UNINSTALL_20240201";

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    // Before anything can load a library: none may come from the program's folder, where a user
    // may have put a copy of the program beside a DLL of the system's name.
    RestrictDllSearchToSystemFolder();
    // The run's log, from here to the run's end.
    UninstallLog log;
    // The handle is never closed: it marks the running instance until the process ends.
    HANDLE instanceEvent = CreateEventW(nullptr, FALSE, FALSE, kInstanceEventName);
    const bool anotherInstance = instanceEvent != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;

    // A refused start adds its lines to the running instance's log and leaves the previous one.
    // A run of its own opens its log once its window is up: until then its lines are kept.
    // The log's folder is judged by the removal's rule: a temporary folder that is a system folder,
    // or cannot be judged, gets no log, as the value is the user's to set and the program runs
    // with an administrator's rights.
    if (anotherInstance)
        log.Open(UsableTempFolder(), true);
    else
        log.Begin();
    log.Write("start: Mendara uninstaller %s, ANSI code page %u, another instance running: %s, command line: %s",
              PRODUCT_VERSION_TEXT, GetACP(), anotherInstance ? "yes" : "no",
              InertLogText(LogText(GetCommandLineW())).c_str());
    if (anotherInstance) {
        WindowRunner::ShowRunningInstance();
        return EndRun(log, -1, "refused beside the running instance");
    }

    Application* application = Application::Instance();
    if (application == nullptr || !application->Init(instance, commandLine))
        return EndRun(log, -1, "start-up failed (COM, the module handle or memory)");

    application->GetRunner()->Run(log);
    return EndRun(log, 0, "window closed");
}
