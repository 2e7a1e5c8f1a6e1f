// The window thread's message loop, the one place the program waits for input, the one dispatch
// of a message taken from the queue, and the waits that keep the thread's windows answering while
// another thread works.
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
// Dispatches every message of the thread until `handle` (a thread's, for instance) is signalled,
// and those already queued then; a WM_QUIT met meanwhile is posted again afterwards, for the
// outer loop. Never returns before the handle is signalled.
void PumpMessagesUntilSignalled(HANDLE handle);
// Answers only the messages that other threads and processes send to the thread's windows until
// `handle` is signalled or `timeoutMs` has passed; posted messages stay queued for the loop. True
// when the handle was signalled.
bool AnswerSentMessagesUntilSignalled(HANDLE handle, DWORD timeoutMs);
}  // namespace win32
