// The main frame: the one long-lived top-level window. It creates the system and welcome panes
// from its layout, listens to them on the message bus, and turns their messages into minimising,
// quitting and the uninstall-running state, always on the window thread. While the uninstall
// runs, nothing ends the program: a close request or the end of the session is carried out once
// the removal has finished.
#pragma once

#include "windows/ChildWindow.h"
#include "bus/HandleMessage.h"
#include "bus/UIAdapter.h"
#include "uninstall/UninstallWorker.h"
#include "toolkit/core/PaneAssembly.h"
#include "toolkit/win32/WindowImplBase.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>

class SystemWindow;
class UninstallLog;
class WelcomeWindow;

// The panes the main layout names: kind 0 is the system pane, kind 1 the welcome pane.
enum ChildWindowKind {
    kSystemWindow = 0,
    kWelcomeWindow = 1
};

// A new pane of that kind living in the manager's window, or null for another kind or when memory
// runs out; the welcome pane starts the removal on `worker`, which outlives it. The frame makes its
// panes here, above the panes' own files, which know nothing of each other.
ChildWindow* CreateChildWindow(CPaintManagerUI* manager, int kind, UninstallWorker& worker, UninstallLog& log);

class MainFrameWindow : public WindowImplBase, public HandleMessage, public UIAdapter, public IPaneMakerUI {
public:
    // The window class, by which a second start finds the running one.
    static constexpr const wchar_t* kClassName = L"Main";

    // Writes to the run's `log`, and hands it to the panes.
    explicit MainFrameWindow(UninstallLog& log);
    // Waits for an uninstall worker that still runs (it reaches the frame through the bus to its
    // last step) and joins it, then frees the text copies of bus messages that were posted but
    // never handled.
    ~MainFrameWindow() override;

    LPCTSTR WindowClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    std::wstring SkinFolder() override;
    std::wstring SkinFile() override;
    UILIB_RESOURCETYPE GetResourceType() const override;
    LPCTSTR GetResourceID() const override;

    // The frame ignores every toolkit notification.
    void Notify(TNotifyUI& msg) override {}
    // The panes "SystemWindow" and "WelcomeWindow" (names compared with case), through the pane
    // assembly.
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    CHorizontalLayoutUI* MakePane(const std::wstring& element) override;
    void OnPaneLoaded(CHorizontalLayoutUI* pane) override;
    // Re-posts the message to the frame's window with a copy of its text, from any thread.
    // MsgUninstallStarted sent on the window's own thread takes effect at once instead, and so
    // does MsgUninstallFinished when no bus message waits before it (the busy state left once the
    // worker's thread has ended).
    void OnMessage(int message, const char* text) override;

    bool IsUninstalling() const { return m_bUninstalling; }
    // A request to end the program came while the uninstall ran; it is carried out at its end.
    bool EndsAfterUninstall() const { return m_bEndAfterUninstall; }
    // For the program's end: returns once the uninstall worker (if one runs) has ended, with the
    // window alive and its messages handled meanwhile. A quit from another program ends the
    // message loop whatever the frame says; the removal still finishes before anything goes.
    void WaitForUninstall();
    // What ends the run when Windows ends the session (the log's last line, the log closed),
    // called once the run has said what it has to say, before the frame answers.
    void SetSessionEnd(std::function<void()> sessionEnd) { m_sessionEnd = std::move(sessionEnd); }
    // The window whose layout could not be built while the program ran ("offer window"), or null.
    const char* FailedLayout() const;

private:
    // The busy state, with the reason Windows shows should the session end meanwhile.
    void EnterUninstall();
    void LeaveUninstall();
    // The uninstall has ended (its thread is gone): the busy state ends, and a request to end the
    // program that came meanwhile is carried out.
    void EndOfUninstall();
    // Remembers a request to end the program that came during the uninstall (`what` for the log).
    void EndAfterUninstall(const char* what);
    // Returns once the worker's thread has ended, dispatching the thread's messages meanwhile, so
    // that the window keeps showing the progress and the worker's last messages are handled; then
    // the welcome pane takes the removal's end. A quit met on the way is posted again afterwards.
    void AwaitWorker();
    // The welcome pane in the window's tree now, or null: looked up by its name at each use, so
    // that a pane deleted with its tree is never reached.
    WelcomeWindow* WelcomePane() const;
    // Takes back a copy that OnMessage posted; false for anything else in wParam, such as a
    // message with a bus number sent from outside the program.
    bool TakeBackCopy(std::string* copy);
    // True while a bus message posted to the frame waits to be handled.
    bool CopiesPending();

    // The removal's worker: the frame's, not a pane's, so that it and all it uses live until it is
    // joined whatever happens to the panes.
    UninstallWorker m_worker;
    UninstallLog& m_log;
    PaneAssembly m_panes;
    // The panes being assembled, until their layouts are in.
    SystemWindow* m_pSystemWindow = nullptr;
    WelcomeWindow* m_pWelcomeWindow = nullptr;
    std::function<void()> m_sessionEnd;
    bool m_bUninstalling = false;
    bool m_bEndAfterUninstall = false;
    // The text copies posted and not yet handled; OnMessage runs on the worker's thread too.
    std::mutex m_copiesLock;
    std::set<std::string*> m_pendingCopies;
};
