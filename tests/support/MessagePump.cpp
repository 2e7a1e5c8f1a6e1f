// The message pump of Windows tests.
#include "tests/support/MessagePump.h"

#include "toolkit/win32/MessageLoop.h"

#include <windows.h>

PumpResult PumpMessagesFor(int timeoutMs, const std::function<bool()>& done, const std::function<void()>& afterEach)
{
    PumpResult result;
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                result.quit = true;
                continue;
            }
            win32::DispatchQueued(msg);
            if (afterEach) afterEach();
        }
        if (done && done()) {
            result.done = true;
            return result;
        }
        if (static_cast<int>(::GetTickCount() - start) >= timeoutMs) return result;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}
