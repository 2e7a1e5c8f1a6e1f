// The main window's life from creation to the end of the message loop.
#include "WindowRunner.h"

#include "SystemHelpers.h"
#include "UninstallLog.h"
#include "core/CPaintManagerUI.h"
#include "win32/CWndShadow.h"
#include "windows/MainFrameWindow.h"

#include <string>

namespace {

const char kProductExe[] = "Fixora.exe";
// WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX: the overlapped set
// without maximising; the toolkit drops the caption bits when it builds the window.
constexpr DWORD kFrameStyle = 0x10CE0000;
constexpr DWORD kFrameExStyle = WS_EX_WINDOWEDGE;

}  // namespace

void WindowRunner::Run()
{
    // A running product is killed in the background while the window opens.
    std::string parameters = std::string("/f /im ") + kProductExe;
    const bool stopping = ShellOpen(nullptr, "taskkill.exe", parameters.c_str(), SW_HIDE);
    UninstallLog::Write("start: stopping tool \"taskkill.exe %s\" %s", parameters.c_str(),
                        stopping ? "started" : "could not be started");

    CPaintManagerUI::SetInstance(m_hInstance);
    CWndShadow::Initialize(m_hInstance);

    MainFrameWindow frame;
    frame.Create(nullptr, L"Mendara", kFrameStyle, kFrameExStyle, 0, 0, 0, 0, nullptr);
    frame.CenterWindow();
    frame.ShowWindow(true, true);
    CPaintManagerUI::MessageLoop();
    CPaintManagerUI::Term();
    frame.ShowWindow(false, true);
}
