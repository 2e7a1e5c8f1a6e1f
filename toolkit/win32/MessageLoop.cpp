// The window thread's message loop, the one place the program waits for input.
#include "toolkit/core/CPaintManagerUI.h"

#include <windows.h>

void CPaintManagerUI::MessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
