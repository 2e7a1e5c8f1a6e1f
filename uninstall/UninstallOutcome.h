// What the uninstall leaves of the product, and why: what the finish page and the log's last lines
// tell. Portable, so that the flow that tells it is tested on the host.
#pragma once

#include <string>

// What the finish page needs to tell: what of the product stays, and why.
struct UninstallOutcome {
    // No installation folder is registered, or none is where "Path" says: nothing was installed.
    bool notInstalled = false;
    // The installation folder was found but refused as not the product's: it stays, and the
    // uninstall entry with it, so that the user can try again. `refusal` says why.
    bool folderRefused = false;
    std::string refusal;
    // The accepted installation folder's real path ("C:\...").
    std::wstring installFolder;
    // Files that go only at the next restart, and entries that stay for good.
    int filesLeftForRestart = 0;
    int entriesLeftInPlace = 0;
};
