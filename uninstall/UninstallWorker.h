// The uninstall worker: the fixed sequence that removes the product and reports its progress.
#pragma once

#include <windows.h>

class DirectoryRemover;

// What the worker shows the user through the welcome pane that starts it: the progress, the
// finish page and the end of the uninstall. The removal itself goes to the DirectoryRemover.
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

// The whole sequence on the caller's thread, removing through `remover`; always returns 1.
DWORD RunUninstall(IUninstallSite& ui, DirectoryRemover& remover);

// What the worker's thread is started with. The pane owns both, and the job itself, until the
// thread has ended.
struct UninstallJob {
    IUninstallSite* ui = nullptr;
    DirectoryRemover* remover = nullptr;
};

// Thread routine for CreateThread; the argument is an UninstallJob*. Without one, or with either
// part missing, it ends at once.
DWORD WINAPI UninstallWorker(LPVOID argument);
