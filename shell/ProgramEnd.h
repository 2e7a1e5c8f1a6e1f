// How a run of the uninstaller ends: the log's last line, then the log closed. Only the program's
// top ends a run; the windows below report what ends it.
#pragma once

// Writes "end: <how>, exit code <N>, elapsed <T> ms" and closes the log; returns the exit code,
// for the entry point to return.
int EndRun(int exitCode, const char* how);

// The program's answer to a window whose layout its skin cannot give (the window's creation
// failed with HasLayoutFailed): the user is told in a message box, then the run ends with exit
// code 1, its log ended as any run's. `window` names the window in the log.
[[noreturn]] void EndRunWithoutLayout(const char* window);
