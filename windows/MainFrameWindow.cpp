// The main frame's panes and its handling of bus messages.
#include "windows/MainFrameWindow.h"

#include "windows/MainFramePanes.h"
#include "windows/SystemWindow.h"
#include "windows/WelcomeWindow.h"
#include "bus/Messages.h"
#include "base/UninstallLog.h"
#include "toolkit/win32/MessageLoop.h"

#include <cwchar>
#include <new>
#include <string>

namespace {

// What Windows shows beside the program should the session end during the removal.
const wchar_t kShutdownBlockReason[] = L"正在卸载 Mendara，请等待卸载完成。";

}  // namespace

ChildWindow* CreateChildWindow(CPaintManagerUI* manager, int kind, UninstallWorker& worker, UninstallLog& log)
{
    switch (kind) {
    case kSystemWindow: return new (std::nothrow) SystemWindow(manager);
    case kWelcomeWindow: return new (std::nothrow) WelcomeWindow(manager, worker, log);
    default: return nullptr;
    }
}

LPCTSTR MainFrameWindow::WindowClassName() const
{
    return kClassName;
}

std::wstring MainFrameWindow::SkinFolder()
{
    return L"..\\skin\\Uninstall";
}

std::wstring MainFrameWindow::SkinFile()
{
    return L"MainFrameWindow.xml";
}

UILIB_RESOURCETYPE MainFrameWindow::GetResourceType() const
{
    return UILIB_ZIPRESOURCE;
}

LPCTSTR MainFrameWindow::GetResourceID() const
{
    return L"SKINDATA";
}

MainFrameWindow::MainFrameWindow(UninstallLog& log) : m_log(log), m_panes(*this) {}

CControlUI* MainFrameWindow::CreateControl(LPCTSTR pstrClass)
{
    return m_panes.CreateControl(pstrClass);
}

CHorizontalLayoutUI* MainFrameWindow::MakePane(const std::wstring& element)
{
    if (element == kSystemWindowPane) {
        m_pSystemWindow =
            static_cast<SystemWindow*>(CreateChildWindow(&m_PaintManager, kSystemWindow, m_worker, m_log));
        if (m_pSystemWindow != nullptr) m_pSystemWindow->AddListener(this);
        return m_pSystemWindow;
    }
    if (element == kWelcomeWindowPane) {
        m_pWelcomeWindow =
            static_cast<WelcomeWindow*>(CreateChildWindow(&m_PaintManager, kWelcomeWindow, m_worker, m_log));
        if (m_pWelcomeWindow != nullptr) m_pWelcomeWindow->AddListener(this);
        return m_pWelcomeWindow;
    }
    return nullptr;
}

void MainFrameWindow::OnPaneLoaded(CHorizontalLayoutUI* pane)
{
    if (pane == m_pSystemWindow) m_pSystemWindow->OnLayoutLoaded();
    if (pane == m_pWelcomeWindow) {
        m_pWelcomeWindow->OnLayoutLoaded();
        // Lays the pane out again now that its subtree is in place.
        m_pWelcomeWindow->SetVisible(false);
        m_pWelcomeWindow->SetVisible(true);
    }
}

void MainFrameWindow::InitWindow()
{
    m_panes.Fill(m_PaintManager);
}

MainFrameWindow::~MainFrameWindow()
{
    // The program's end has waited already; this holds however else the frame may go.
    if (m_worker.IsRunning()) win32::PumpMessagesUntilSignalled(m_worker.Handle());
    m_worker.Join();
    for (std::string* copy : m_pendingCopies) delete copy;
}

void MainFrameWindow::WaitForUninstall()
{
    // The frame's own quits wait for the end of the removal: only one from another program ends
    // the message loop while it runs.
    if (m_bUninstalling) EndAfterUninstall("a quit");
    AwaitWorker();
}

void MainFrameWindow::AwaitWorker()
{
    // The handle stays open until the frame goes: a wait nested in this one (the end of the
    // session met while the program's end waits) waits on the same thread.
    if (m_worker.IsRunning()) win32::PumpMessagesUntilSignalled(m_worker.Handle());
    // Without its pane nobody else takes the end: the busy state ends here.
    if (WelcomeWindow* pane = WelcomePane())
        pane->TakeRemovalEnd();
    else
        EndOfUninstall();
}

WelcomeWindow* MainFrameWindow::WelcomePane() const
{
    return dynamic_cast<WelcomeWindow*>(m_PaintManager.FindControl(kWelcomeWindowPane));
}

const char* MainFrameWindow::FailedLayout() const
{
    WelcomeWindow* pane = WelcomePane();
    return pane != nullptr ? pane->FailedLayout() : nullptr;
}

void MainFrameWindow::EnterUninstall()
{
    if (m_bUninstalling) return;
    m_bUninstalling = true;
    ::ShutdownBlockReasonCreate(m_hWnd, kShutdownBlockReason);
}

void MainFrameWindow::LeaveUninstall()
{
    if (!m_bUninstalling) return;
    m_bUninstalling = false;
    ::ShutdownBlockReasonDestroy(m_hWnd);
}

void MainFrameWindow::EndOfUninstall()
{
    // The worker's own word comes just before its thread ends; the busy state ends only with the
    // thread, which the pane sees and then says so on the window thread.
    if (!m_bUninstalling || m_worker.IsRunning()) return;
    LeaveUninstall();
    if (m_bEndAfterUninstall) PostQuitMessage(0);
}

void MainFrameWindow::EndAfterUninstall(const char* what)
{
    if (m_bEndAfterUninstall) return;
    m_bEndAfterUninstall = true;
    m_log.Write("end: %s during the removal: the program ends once the removal has finished", what);
}

void MainFrameWindow::OnMessage(int message, const char* text)
{
    const bool windowThread = ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId();
    // Sent by the welcome pane just before it starts the worker: from here on no close request
    // may end the program, not even one already waiting in the queue.
    if (windowThread && message == MsgUninstallStarted) {
        EnterUninstall();
        return;
    }
    // Sent by the pane once the worker's thread has ended: the busy state ends at once unless bus
    // messages sent before it still wait, which it must not overtake (a quit refused during the
    // removal stays refused).
    if (windowThread && message == MsgUninstallFinished && !CopiesPending()) {
        EndOfUninstall();
        return;
    }

    std::string* copy = new (std::nothrow) std::string(text != nullptr ? text : "");
    if (copy == nullptr) return;
    {
        std::lock_guard<std::mutex> hold(m_copiesLock);
        m_pendingCopies.insert(copy);
    }
    if (PostMessageW(static_cast<UINT>(message), reinterpret_cast<WPARAM>(copy), 0)) return;
    // Without a window to receive it, or with a queue that takes no more, nobody else would free
    // the copy; the end of the uninstall then takes effect at once rather than never.
    if (TakeBackCopy(copy)) delete copy;
    if (windowThread && message == MsgUninstallFinished) EndOfUninstall();
}

bool MainFrameWindow::CopiesPending()
{
    std::lock_guard<std::mutex> hold(m_copiesLock);
    return !m_pendingCopies.empty();
}

bool MainFrameWindow::TakeBackCopy(std::string* copy)
{
    std::lock_guard<std::mutex> hold(m_copiesLock);
    return m_pendingCopies.erase(copy) > 0;
}

LRESULT MainFrameWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= static_cast<UINT>(MsgMinimize) && message <= static_cast<UINT>(MsgQuit)) {
        // The window procedure owns the text copy of a bus message from here on. A message with a
        // bus number that carries no copy of ours came from outside the program: it has no effect.
        auto* copy = reinterpret_cast<std::string*>(wParam);
        if (!TakeBackCopy(copy)) return 0;
        delete copy;
    }

    switch (message) {
    case MsgMinimize: ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case MsgClose:
    case MsgQuit:
        if (!m_bUninstalling) PostQuitMessage(0);
        break;
    case MsgUninstallStarted: EnterUninstall(); break;
    case MsgUninstallFinished: EndOfUninstall(); break;
    case WM_QUERYENDSESSION:
        // Windows asks whether the session may end: not in the middle of the removal.
        if (m_bUninstalling) {
            m_log.Write("session: Windows asks to end the session during the removal: asked to wait");
            return FALSE;
        }
        break;
    case WM_ENDSESSION:
        if (!wParam) break;
        if (m_bUninstalling) {
            // The session ends all the same. The process may be ended as soon as this returns:
            // not before the removal is complete.
            EndAfterUninstall("the end of the session");
            AwaitWorker();
            m_log.Write("session: the removal has finished, the session may end");
            if (m_sessionEnd) m_sessionEnd();
            break;
        }
        // Windows logs off or shuts down: what the run has to say goes into the log before the
        // answer, after which the process may be gone. If it lives on, the program ends, also
        // from inside the retention offer's modal loop, which passes the quit on.
        m_log.Write("session: Windows ends the session");
        if (WelcomeWindow* pane = WelcomePane()) pane->OnSessionEnd();
        if (m_sessionEnd) m_sessionEnd();
        PostQuitMessage(0);
        break;
    case WM_KEYDOWN:
        // Escape does nothing during the removal, as the close button.
        if (wParam == VK_ESCAPE && m_bUninstalling) return 0;
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE && m_bUninstalling) {
            EndAfterUninstall("the system's close command");
            return 0;
        }
        break;
    case WM_CLOSE:
        // From another program, as a plain taskkill sends it.
        if (m_bUninstalling) {
            EndAfterUninstall("a close request");
            return 0;
        }
        break;
    case WM_DESTROY:
        // Escape or the system close command destroyed the frame: the program ends as after the
        // close button. A frame destroyed in its creation, for want of its layout, leaves the
        // end to the caller, whose message box a quit would close at once.
        if (!HasLayoutFailed()) PostQuitMessage(0);
        break;
    default: break;
    }
    return WindowImplBase::HandleMessage(message, wParam, lParam);
}
