// How a run of the uninstaller ends: the log's last line, then the log closed. Only the program's
// top ends a run; the windows below report what ends it.
#pragma once

class UninstallLog;

// Writes "end: <how>, exit code <N>, elapsed <T> ms" and closes the log; returns the exit code,
// for the entry point to return.
// The log is closed then, so that nothing written later reaches it: the line is the last of the
// run's own, also when a later EndRun follows (the program's end after the session's).
int EndRun(UninstallLog& log, int exitCode, const char* how);
// True once EndRun has been called: nothing may open the log again (it would move this run's log
// aside as the previous one).
bool RunHasEnded();

// The program's answer to a window whose layout its skin cannot give (the window's creation
// failed with HasLayoutFailed): the user is told in a message box, then the run ends with exit
// code 1, its log ended as any run's. `window` names the window in the log.
[[noreturn]] void EndRunWithoutLayout(UninstallLog& log, const char* window);
