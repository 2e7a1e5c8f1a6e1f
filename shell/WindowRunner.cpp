// The main window's life from creation to the end of the message loop.
#include "shell/WindowRunner.h"

#include "shell/ProductFacts.h"
#include "shell/SystemHelpers.h"
#include "shell/UninstallLog.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "offer/RemoteConfigFetch.h"
#include "toolkit/win32/CWndShadow.h"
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
    frame.Create(nullptr, product::kWindowTitleWide.text, product::kFrameStyle, product::kFrameExStyle, 0, 0, 0, 0,
                 nullptr);
    frame.CenterWindow();
    frame.ShowWindow(true, true);
    CPaintManagerUI::MessageLoop();
    // A quit posted by another program ends the loop even during the removal: the window and
    // everything the worker uses stay until it has finished.
    frame.WaitForUninstall();
    CPaintManagerUI::Term();
    frame.ShowWindow(false, true);
}
