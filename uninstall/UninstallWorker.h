// The uninstall: the one sequence that removes the product, and the worker thread that runs it.
#pragma once

#include "uninstall/RemovalEvents.h"

#include <windows.h>

#include <string>

// What the worker shows the user through whoever started it: the progress, the finish page and
// the end of the uninstall. What the removal does goes to an IRemovalSink.
class IUninstallSite {
public:
    virtual void SetProgress(int percent) = 0;
    // Hides the progress page if there is one, then shows the finish page if there is one.
    virtual void ShowFinishPage() = 0;
    // Send(MsgUninstallFinished, "") on the pane's bus adapter.
    virtual void SendUninstallFinished() = 0;

protected:
    ~IUninstallSite() = default;
};

// What the finish page needs to tell: what of the product stays, and why.
struct UninstallOutcome {
    // No installation folder is registered, or none is where "Path" says: nothing was installed.
    bool notInstalled = false;
    // The installation folder was found but refused as not the product's: it stays, and the
    // uninstall entry with it, so that the user can try again. `refusal` says why.
    bool folderRefused = false;
    std::string refusal;
    // The accepted installation folder's real path ("C:\...").
    std::wstring installFolder;
    // Files that go only at the next restart, and entries that stay for good.
    int filesLeftForRestart = 0;
    int entriesLeftInPlace = 0;
};

// The whole uninstall on the caller's thread, in this order: the protected folders gathered once,
// the product stopped, "Path" read and its folder judged; the uninstall entry (kept when
// that folder was refused), the installed version, the desktop shortcut, the Start-menu folder
// (judged, then walked); then the installation folder walked. `ui` shows it, `record` hears
// every step.
UninstallOutcome RunUninstall(IUninstallSite& ui, IRemovalSink& record);

// What the worker's thread is started with, and what it leaves. Whoever starts it owns the job,
// and what it points to, until the thread has ended.
struct UninstallJob {
    IUninstallSite* ui = nullptr;
    IRemovalSink* record = nullptr;
    UninstallOutcome outcome;
};

// Thread routine for CreateThread; the argument is an UninstallJob*. Without one, or with either
// part missing, it ends at once. Always returns 1.
DWORD WINAPI UninstallWorker(LPVOID argument);
