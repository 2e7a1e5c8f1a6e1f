// The uninstall: the one sequence that removes the product, and the worker that runs it on a thread.
#pragma once

#include "uninstall/RemovalEvents.h"
#include "uninstall/UninstallOutcome.h"
#include "base/Thread.h"

#include <windows.h>

#include <memory>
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

// The whole uninstall on the caller's thread, in this order: the protected folders gathered once,
// the product stopped, "Path" read and its folder judged; the uninstall entry (kept when
// that folder was refused), the installed version, the desktop shortcut, the Start-menu folder
// (judged, then walked); then the installation folder walked. `ui` shows it, `record` hears
// every step.
UninstallOutcome RunUninstall(IUninstallSite& ui, IRemovalSink& record);

// The removal's worker: RunUninstall on a thread of its own. The worker shares in the site and the
// record it is started with and keeps the outcome, so that everything the thread touches lives
// until the thread has ended, whoever else lets go of them meanwhile; it is joined when the
// worker goes at the latest.
class UninstallWorker {
public:
    UninstallWorker() = default;
    UninstallWorker(const UninstallWorker&) = delete;
    UninstallWorker& operator=(const UninstallWorker&) = delete;

    // Starts the uninstall. False, with nothing run, when either part is missing, a worker runs
    // already or no thread could be had (GetLastError says why).
    bool Start(std::shared_ptr<IUninstallSite> site, std::shared_ptr<IRemovalSink> record);
    // True from a start until the thread has ended.
    bool IsRunning() const;
    // Whether a thread was started (and not yet joined).
    bool IsStarted() const { return m_thread.IsStarted(); }
    // Signalled once the thread has ended, for a wait that keeps a window answering; null before
    // the start.
    HANDLE Handle() const { return m_thread.Handle(); }
    // What the uninstall left; read it once the thread has ended.
    const UninstallOutcome& Outcome() const { return m_outcome; }
    void Join() { m_thread.Join(); }

private:
    UninstallOutcome m_outcome;
    // Last, so that it is joined before the outcome goes.
    Thread m_thread;
};
