// The system pane: the main window's close button (and a minimise button in skins that have one).
#pragma once

#include "windows/ChildWindow.h"

class SystemWindow : public ChildWindow {
public:
    explicit SystemWindow(CPaintManagerUI* paintManager) : ChildWindow(paintManager) {}
    ~SystemWindow() override = default;

    // "system_min" asks the frame to minimise, "system_close" to end the program.
    void Notify(TNotifyUI& msg) override;
};
