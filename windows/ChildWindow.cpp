// The panes' common part: taking up the pane's layout.
#include "windows/ChildWindow.h"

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
