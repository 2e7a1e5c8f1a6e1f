// The main window's life from creation to the end of the message loop.
#include "shell/WindowRunner.h"

#include "shell/ProductFacts.h"
#include "shell/ProgramEnd.h"
#include "shell/SystemHelpers.h"
#include "shell/UninstallLog.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "offer/RemoteConfigFetch.h"
#include "toolkit/win32/CWndShadow.h"
#include "toolkit/win32/MessageLoop.h"
#include "windows/MainFrameWindow.h"

void WindowRunner::Run()
{
    // A running product is killed in the background while the window opens.
    const bool stopping = StopRunningProduct();
    UninstallLog::Write("start: stopping tool \"taskkill.exe /f /im %s\" %s", product::kProgram,
                        stopping ? "started" : "could not be started");
    // The configuration is fetched while the window is being built; the welcome pane waits for
    // it before the window first appears.
    StartRemoteConfigFetch();

    CPaintManagerUI::SetInstance(m_hInstance);
    CWndShadow::Initialize(m_hInstance);

    MainFrameWindow frame;
    // A skin without the frame's layout: the user is told, and the run ends here.
    if (!frame.Create(nullptr, product::kWindowTitleWide.text, product::kFrameStyle, product::kFrameExStyle, 0, 0, 0, 0,
                      nullptr) &&
        frame.HasLayoutFailed())
        EndRunWithoutLayout("main window");
    frame.CenterWindow();
    // The first frame goes to the screen with the window; the log opens after it, as judging
    // the temporary folder against the system's folders is the slowest step of the start and
    // the window need not wait for it.
    frame.GetWindowHost().Push();
    frame.ShowWindow(true, true);
    UninstallLog::Open(false);
    win32::MessageLoop();
    // A quit posted by another program ends the loop even during the removal: the window and
    // everything the worker uses stay until it has finished.
    frame.WaitForUninstall();
    CPaintManagerUI::Term();
    frame.ShowWindow(false, true);
}
