// The window thread's message loop, its dispatch and its waits.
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

void PumpMessagesUntilSignalled(HANDLE handle)
{
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // Also once the handle is signalled: what its thread posted last is queued.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            DispatchQueued(msg);
        }
        if (woke == WAIT_OBJECT_0) break;
        if (woke != WAIT_OBJECT_0 + 1) {
            // The wait itself failed: still never return before the handle.
            WaitForSingleObject(handle, INFINITE);
            break;
        }
    }
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

bool AnswerSentMessagesUntilSignalled(HANDLE handle, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // Sent messages are delivered inside PeekMessage; nothing posted is taken out here.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const DWORD elapsed = GetTickCount() - start;
        const DWORD left = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) return true;
        if (woke != WAIT_OBJECT_0 + 1) return false;  // the time is up, or the wait failed
    }
}

}  // namespace win32
