// The identifiers of the bus messages. The main frame re-posts each one unchanged as a window
// message, so they are consecutive numbers from WM_USER + 1001 on.
#pragma once

constexpr int MsgMinimize = 2025;
constexpr int MsgClose = 2026;
constexpr int MsgUninstallStarted = 2027;
constexpr int MsgUninstallFinished = 2028;
constexpr int MsgQuit = 2029;
