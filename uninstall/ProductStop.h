// Stopping the product before its files go.
#pragma once

// Starts "taskkill.exe /f /im Fixora.exe" hidden, without waiting for it. The tool is started
// from the system folder and runs there, so that it never holds the folder the program was
// started in, which may be the installation folder about to be removed. True when it started.
bool StopRunningProduct();
