// What the portable paint manager needs from the window it serves; the window layer implements it.
#pragma once

#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/Geometry.h"

#include <functional>

class CControlUI;
class ITextRasterizerUI;

class IWindowHostUI {
public:
    virtual ~IWindowHostUI() = default;
    // Something was added to the manager's dirty rectangle: push it to the screen soon (the
    // window layer batches with a 10 ms timer).
    virtual void Invalidate() = 0;
    // A periodic timer of the manager; each expiry calls CPaintManagerUI::OnTimer(id).
    virtual bool SetTimer(unsigned id, unsigned elapseMs) = 0;
    virtual void KillTimer(unsigned id) = 0;
    // The layout's `size`: resize the window without moving, activating or reordering it.
    virtual void ResizeClient(Size size) = 0;
    virtual ITextRasterizerUI* GetTextRasterizer() = 0;
    // Whether the window may become a layered window (a child window may not).
    virtual bool CanBeLayered() const { return true; }
    // Runs the task on the window's thread, after the tasks posted before it. Safe from any thread;
    // this is how another thread changes controls. A window that is gone drops the task unrun.
    virtual void PostTask(std::function<void()> task) = 0;
    // A change that assistive technology should hear about; a host without readers ignores it.
    virtual void RaiseAccessibleEvent(UIAccessibleEvent event, CControlUI* control) {}
};
