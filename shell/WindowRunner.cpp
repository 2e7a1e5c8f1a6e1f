// The main window's life from creation to the end of the message loop.
#include "shell/WindowRunner.h"

#include "base/ProductFacts.h"
#include "shell/ProgramEnd.h"
#include "base/UninstallLog.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "offer/RemoteConfigFetch.h"
#include "toolkit/win32/CWndShadow.h"
#include "toolkit/win32/MessageLoop.h"
#include "base/Thread.h"
#include "base/Win32Handles.h"
#include "uninstall/ProtectedFolders.h"
#include "windows/MainFrameWindow.h"

#include <memory>
#include <string>

namespace {

// Judging the log's folder against every system folder is the slowest step of the start: a few
// hundred milliseconds, and seconds while the machine is busy. It runs on a thread of its own
// once the first frame is up, so that the window answers meanwhile, and the log opens on the
// window thread when the answer is back, or at the latest when the loop has ended.
class LogOpening {
public:
    LogOpening(MainFrameWindow& frame, UninstallLog& log) : m_state(std::make_shared<State>(log))
    {
        std::shared_ptr<State> state = m_state;
        MainFrameWindow* window = &frame;
        const bool started = m_thread.Start([state, window] {
            state->folder = UsableTempFolder();
            window->PostTask([state] { state->Open(); });
        });
        if (!started) {
            m_state->folder = UsableTempFolder();
            m_state->Open();
        }
    }
    ~LogOpening() { Finish(); }
    LogOpening(const LogOpening&) = delete;
    LogOpening& operator=(const LogOpening&) = delete;

    // Waits for the answer and opens the log, unless its task has done so already.
    void Finish()
    {
        m_thread.Join();
        m_state->Open();
    }

private:
    // Shared with the task, which may outlive the window's loop (not the run's log). Only the
    // window thread opens.
    struct State {
        explicit State(UninstallLog& runLog) : log(runLog) {}
        UninstallLog& log;
        // Judged on the thread, held until the log takes it.
        HeldEntry folder;
        bool opened = false;
        void Open()
        {
            // A run ended early (the end of the session) has opened its log in ending it.
            if (opened || RunHasEnded()) return;
            opened = true;
            log.Open(std::move(folder), false);
        }
    };

    std::shared_ptr<State> m_state;
    // Last, so that it is joined before the state goes.
    Thread m_thread;
};

}  // namespace

void WindowRunner::ShowRunningInstance()
{
    HWND main = ::FindWindowW(MainFrameWindow::kClassName, product::kWindowTitleWide.text);
    if (main == nullptr) return;
    if (::IsIconic(main)) ::ShowWindow(main, SW_RESTORE);
    ::SetForegroundWindow(::GetLastActivePopup(main));
}

void WindowRunner::Run(UninstallLog& log)
{
    // The product keeps running until the user has chosen to remove it: the removal stops it.
    // The configuration is fetched while the window is being built and shown; the welcome pane
    // collects the answer once it is in, or when a choice needs it.
    StartRemoteConfigFetch();

    CPaintManagerUI::SetInstance(m_hInstance);
    CWndShadow::Initialize(m_hInstance);

    MainFrameWindow frame(log);
    // A skin without the frame's layout: the user is told, and the run ends here.
    if (!frame.Create(nullptr, product::kWindowTitleWide.text, product::kFrameStyle, product::kFrameExStyle, 0, 0, 0, 0,
                      nullptr) &&
        frame.HasLayoutFailed())
        EndRunWithoutLayout(log, "main window");
    frame.CenterWindow();
    // Windows may end the process as soon as the frame has answered the end of the session: the
    // run ends there, its log with it.
    frame.SetSessionEnd([&log] { EndRun(log, 0, "the session ended"); });
    // The first frame goes to the screen with the window; the log opens after it.
    frame.GetWindowHost().Push();
    frame.ShowWindow(true, true);
    LogOpening logOpening(frame, log);
    win32::MessageLoop();
    logOpening.Finish();
    // The offer's layout could not be built: the run ends as for the main window's.
    if (frame.FailedLayout() != nullptr) EndRunWithoutLayout(log, frame.FailedLayout());
    // A quit posted by another program ends the loop even during the removal: the window and
    // everything the worker uses stay until it has finished.
    frame.WaitForUninstall();
    CPaintManagerUI::Term();
    frame.ShowWindow(false, true);
}
