// The window thread's message loop, the one place the program waits for input.
#pragma once

namespace win32 {
// Dispatches the window thread's messages until WM_QUIT.
void MessageLoop();
}  // namespace win32
