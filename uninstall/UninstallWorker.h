// The uninstall worker: the fixed sequence that removes the product and reports its progress.
#pragma once

#include <windows.h>

// What the worker needs of the welcome pane that starts it. The pane implements it and starts
// the worker with CreateThread(nullptr, 0, UninstallWorker, static_cast<IUninstallSite*>(this), 0,
// nullptr); the cast matters, because the worker reads its argument as this interface.
class IUninstallSite {
public:
    virtual void SetProgress(int percent) = 0;
    virtual void DeleteDirectoryTree(const char* folder) = 0;
    // The same in UTF-16: the worker hands the Start-menu folder over in the shell's own text,
    // which no code page conversion may turn into another path.
    virtual void DeleteDirectoryTree(const wchar_t* folder) = 0;
    virtual void RemoveInstallDirectory() = 0;
    // Hides the progress page if there is one, then shows the finish page if there is one.
    virtual void ShowFinishPage() = 0;
    // Send(MsgUninstallFinished, "") on the pane's bus adapter.
    virtual void SendUninstallFinished() = 0;

protected:
    ~IUninstallSite() = default;
};

// The whole sequence on the caller's thread; always returns 1.
DWORD RunUninstall(IUninstallSite& site);

// Thread routine for CreateThread; the argument is the pane as its IUninstallSite*.
DWORD WINAPI UninstallWorker(LPVOID argument);
