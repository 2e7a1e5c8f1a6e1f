// The window thread's message loop.
#include "toolkit/win32/MessageLoop.h"

#include <windows.h>

namespace win32 {

void MessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace win32
