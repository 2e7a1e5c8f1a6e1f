// The panes' common part: taking up the pane's layout, and the pane factory.
#include "windows/ChildWindow.h"

#include "windows/SystemWindow.h"
#include "windows/WelcomeWindow.h"

#include <new>

ChildWindow::ChildWindow(CPaintManagerUI* paintManager) : m_pPaintManager(paintManager) {}

ChildWindow::~ChildWindow()
{
    // A pane deleted with a tree that is replaced must not hear the window's next notification.
    m_pPaintManager->RemoveNotifier(this);
}

void ChildWindow::OnLayoutLoaded()
{
    m_pPaintManager->AddNotifier(this);
    InitChild();
}

ChildWindow* CreateChildWindow(CPaintManagerUI* manager, int kind, UninstallLog& log)
{
    switch (kind) {
    case kSystemWindow: return new (std::nothrow) SystemWindow(manager);
    case kWelcomeWindow: return new (std::nothrow) WelcomeWindow(manager, log);
    default: return nullptr;
    }
}
