// The panes' common part: loading a layout file into the pane, and the pane factory.
#include "windows/ChildWindow.h"

#include "windows/SystemWindow.h"
#include "windows/WelcomeWindow.h"

#include <new>

ChildWindow::ChildWindow(CPaintManagerUI* paintManager) : m_pPaintManager(paintManager) {}

ChildWindow::~ChildWindow() = default;

void ChildWindow::LoadLayout(const wchar_t* file)
{
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, nullptr, nullptr, m_pPaintManager, nullptr);
    // On failure the pane is not registered for notifications either, and InitChild does not run.
    if (root == nullptr) return;
    Add(root);
    m_pPaintManager->AddNotifier(this);
    // Must follow Add: the welcome pane's InitChild looks up its pages by name through the paint
    // manager.
    InitChild();
}

ChildWindow* CreateChildWindow(CPaintManagerUI* manager, int kind)
{
    // MainFrameWindow::CreateControl downcasts the result with an unchecked static_cast, so each
    // kind must keep yielding its own class.
    switch (kind) {
    case kSystemWindow: return new (std::nothrow) SystemWindow(manager);
    case kWelcomeWindow: return new (std::nothrow) WelcomeWindow(manager);
    default: return nullptr;
    }
}
