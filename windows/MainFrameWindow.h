// The main frame: the one long-lived top-level window. It creates the system and welcome panes
// from its layout, listens to them on the message bus, and turns their messages into minimising,
// quitting and the uninstall-running state, always on the window thread.
#pragma once

#include "bus/HandleMessage.h"
#include "bus/UIAdapter.h"
#include "win32/WindowImplBase.h"

class SystemWindow;
class WelcomeWindow;

class MainFrameWindow : public WindowImplBase, public HandleMessage, public UIAdapter {
public:
    MainFrameWindow() = default;
    ~MainFrameWindow() override = default;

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
    void OnMessage(int message, const char* text) override;

    bool IsUninstalling() const { return m_bUninstalling; }

private:
    SystemWindow* m_pSystemWindow = nullptr;
    WelcomeWindow* m_pWelcomeWindow = nullptr;
    bool m_bUninstalling = false;
};
