// Opens the test skin's layered window in the middle of the screen until it is closed.
#include "toolkit/win32/Toolkit.h"

#include <windows.h>

namespace {
// Runs one skinned window as a program of its own. WinMain creates, centres and shows the window
// and then stays in the message loop; destroying the window posts the quit message that ends the
// loop, and the paint manager is shut down after that.
class DemoWindow : public WindowImplBase {
public:
    LPCTSTR WindowClassName() const override { return L"ToolkitDemoWindow"; }
    std::wstring SkinFile() override { return L"LayeredWindow.xml"; }
    void InitWindow() override
    {
        // The lookup gives null when the layout has no control of that name.
        if (CControlUI* title = m_PaintManager.FindControl(L"title")) title->SetText(L"Toolkit demo 工具");
    }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DESTROY) ::PostQuitMessage(0);
        return WindowImplBase::HandleMessage(message, wParam, lParam);
    }
};
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    CPaintManagerUI::SetInstance(instance);
    DemoWindow window;
    window.Create(nullptr, L"demo", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, 0, nullptr);
    window.CenterWindow();
    window.ShowWindow(true, true);
    win32::MessageLoop();
    CPaintManagerUI::Term();
    return 0;
}
