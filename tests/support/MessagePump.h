// The message pump of Windows tests: a test's window thread dispatches its messages for a while,
// or until what it waits for has happened, through the program's own dispatch.
#pragma once

#include <functional>

struct PumpResult {
    bool done = false;  // `done` held
    bool quit = false;  // a WM_QUIT came
};

// Dispatches this thread's messages until `done` holds or about `timeoutMs` milliseconds have
// passed. A WM_QUIT is taken from the queue and only noted, so that the test goes on; `afterEach`
// runs after every message dispatched.
PumpResult PumpMessagesFor(int timeoutMs, const std::function<bool()>& done = nullptr,
                           const std::function<void()>& afterEach = nullptr);

// Dispatches messages for about `ms` milliseconds.
inline void PumpMessages(int ms)
{
    PumpMessagesFor(ms);
}

// Dispatches messages until `done` holds (true) or about `timeoutMs` milliseconds have passed.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    return PumpMessagesFor(timeoutMs, done).done;
}
