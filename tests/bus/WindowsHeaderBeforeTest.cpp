// The bus beside <windows.h> included first: the class SendMessageW and the Win32 function of the
// same name both stay usable.
#include <windows.h>

#include "bus/Messages.h"
#include "bus/UIAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER) g_received.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Both a listener and a sender, as the panes are; it forwards each message to a real window.
class WindowForwarder : public HandleMessage, public UIAdapter {
public:
    explicit WindowForwarder(HWND window) : m_hWnd(window) {}
    void OnMessage(int message, const char* text) override
    {
        // Inside a class derived from the bus sender the bare name is the class: qualify the function.
        ::SendMessageW(m_hWnd, static_cast<UINT>(message), 0, 0);
    }

private:
    HWND m_hWnd;
};

TEST(BusWithWindowsHeaderFirst, ForwardsToARealWindow)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MendaraBusTestBefore";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    g_received.clear();
    WindowForwarder forwarder(window);
    UIAdapter pane;
    pane.AddListener(&forwarder);
    // The elaborated name reaches the class where the function hides it.
    class SendMessageW* sender = &pane;
    sender->Send(MsgMinimize, "");
    sender->Send(MsgQuit, "");

    const std::vector<UINT> expected = {MsgMinimize, MsgQuit};
    EXPECT_EQ(g_received, expected);
    DestroyWindow(window);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

}  // namespace
