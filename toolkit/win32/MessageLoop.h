// The window thread's message loop, the one place the program waits for input, and the one
// dispatch of a message taken from the queue.
#pragma once

#include <windows.h>

namespace win32 {
// Dispatches the window thread's messages until WM_QUIT.
void MessageLoop();
// Translates and dispatches one message taken from the queue, remembering it while its window
// procedure runs: a window tells by IsDispatchingQueued that a message was posted, which any
// program may do, rather than sent by the system. Every loop of the window thread dispatches
// through this.
void DispatchQueued(const MSG& msg);
// True while the message in hand on this thread is the one DispatchQueued dispatches.
bool IsDispatchingQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace win32
