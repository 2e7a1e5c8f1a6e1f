// The window thread's message loop and its dispatch.
#include "toolkit/win32/MessageLoop.h"

namespace win32 {

namespace {
// The queued message whose window procedure runs on this thread; a nested loop's own message
// stands in its place until its dispatch returns.
thread_local const MSG* t_pDispatching = nullptr;
}  // namespace

void MessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchQueued(msg);
}

void DispatchQueued(const MSG& msg)
{
    const MSG* outer = t_pDispatching;
    t_pDispatching = &msg;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    t_pDispatching = outer;
}

bool IsDispatchingQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = t_pDispatching;
    return msg != nullptr && msg->hwnd == hwnd && msg->message == message && msg->wParam == wParam &&
           msg->lParam == lParam;
}

}  // namespace win32
