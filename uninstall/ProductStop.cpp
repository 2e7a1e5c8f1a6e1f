// Stopping the product: the system's own tool, started from the system folder.
#include "uninstall/ProductStop.h"

#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"

#include <windows.h>

#include <string>

bool StopRunningProduct()
{
    char system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryA(system, MAX_PATH);
    // Without the system folder's name the tool is looked up by name, as the shell does.
    const char* folder = length > 0 && length < MAX_PATH ? system : nullptr;
    const std::string parameters = std::string("/f /im ") + product::kProgram;
    return ShellOpen(folder, "taskkill.exe", parameters.c_str(), SW_HIDE);
}
