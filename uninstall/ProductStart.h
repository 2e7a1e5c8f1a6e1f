// Starting the product again after an accepted offer: only its program in the installation
// folder as the removal judged it, and with no more rights than the signed-in user's.
#pragma once

#include <windows.h>

#include <string>

// How the start went, for the log.
struct ProductStartResult {
    bool started = false;
    // With whose rights it runs, or why it was not started.
    const char* how = "";
    // The Windows error of a start that failed; ERROR_SUCCESS otherwise.
    DWORD error = ERROR_SUCCESS;
};

// Starts `folder`\Fixora.exe in `folder` (an accepted installation folder's real path, "C:\...",
// in its own UTF-16 text), shown as SW_RESTORE, without waiting for it. An uninstaller that runs
// with a user's rights starts it so. One that runs elevated starts it with the rights of the
// desktop shell's user, the one signed in; where no shell can be asked, with a copy of its own
// token that holds no administrator's group or privilege at a medium integrity level; where
// neither can be had, not at all: an administrator's rights would go to a program that reads
// what any user may write.
ProductStartResult StartProductFrom(const std::wstring& folder);
