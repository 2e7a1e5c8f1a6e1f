// The base of the panes the main frame embeds: a row container that loads its own layout file,
// a notifier of the main window's paint manager, and a sender and listener on the message bus.
#pragma once

#include "bus/HandleMessage.h"
#include "bus/UIAdapter.h"
#include "toolkit/core/UICore.h"

class ChildWindow : public CHorizontalLayoutUI,
                    public INotifyUI,
                    public IDialogBuilderCallback,
                    public HandleMessage,
                    public UIAdapter {
public:
    explicit ChildWindow(CPaintManagerUI* paintManager);
    ~ChildWindow() override;

    // Runs once the pane's layout is in place.
    virtual void InitChild() {}

    void Notify(TNotifyUI& msg) override {}
    CControlUI* CreateControl(const wchar_t* pstrClass) override { return nullptr; }
    // Panes ignore bus messages.
    void OnMessage(int message, const char* text) override {}

    // The pane's own layout is in place (the frame's pane assembly built it into the pane):
    // registers the pane for the main window's notifications and runs InitChild.
    void OnLayoutLoaded();

protected:
    CPaintManagerUI* m_pPaintManager;
};
