// The main frame: the one long-lived top-level window. It creates the system and welcome panes
// from its layout, listens to them on the message bus, and turns their messages into minimising,
// quitting and the uninstall-running state, always on the window thread.
#pragma once

#include "bus/HandleMessage.h"
#include "bus/UIAdapter.h"
#include "win32/WindowImplBase.h"

#include <mutex>
#include <set>
#include <string>

class SystemWindow;
class WelcomeWindow;

class MainFrameWindow : public WindowImplBase, public HandleMessage, public UIAdapter {
public:
    MainFrameWindow() = default;
    // Frees the text copies of bus messages that were posted but never handled.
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
    // The panes "SystemWindow" and "WelcomeWindow" (names compared with case).
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    // Re-posts the message to the frame's window with a copy of its text, from any thread.
    // MsgUninstallStarted sent on the window's own thread also enters the busy state at once.
    void OnMessage(int message, const char* text) override;

    bool IsUninstalling() const { return m_bUninstalling; }

private:
    // Takes back a copy that OnMessage posted; false for anything else in wParam, such as a
    // message with a bus number sent from outside the program.
    bool TakeBackCopy(std::string* copy);

    SystemWindow* m_pSystemWindow = nullptr;
    WelcomeWindow* m_pWelcomeWindow = nullptr;
    bool m_bUninstalling = false;
    // The text copies posted and not yet handled; OnMessage runs on the worker's thread too.
    std::mutex m_copiesLock;
    std::set<std::string*> m_pendingCopies;
};
