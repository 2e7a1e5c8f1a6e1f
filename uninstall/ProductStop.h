// Stopping the product before its files go: first asked to close, then ended.
#pragma once

// What stopping the product did, for the record.
struct ProductStop {
    int asked = 0;             // processes of the product whose windows were asked to close
    int closed = 0;            // of those, the ones that ended on their own within the wait
    bool toolStarted = false;  // the stopping tool was started for whatever is left
};

// How long the product is given to close its windows, in milliseconds.
inline constexpr unsigned long kProductCloseWaitMs = 5000;

// Asks every running "Fixora.exe" to close its visible top-level windows, as the user closing
// them would, so that it can save its work and end; waits for those processes to end, at most
// kProductCloseWaitMs; then starts "taskkill.exe /f /im Fixora.exe" hidden, without waiting for
// it, for whatever is left. The tool is started from the system folder and runs there, so that it
// never holds the folder the program was started in, which may be the installation folder about
// to be removed. Call it only once the user has chosen to remove the product.
ProductStop StopRunningProduct();
