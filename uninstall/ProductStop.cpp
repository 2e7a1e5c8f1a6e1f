// Stopping the product: its windows asked to close, then the system's own tool, started from the
// system folder, for whatever is left.
#include "uninstall/ProductStop.h"

#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"
#include "base/Win32Handles.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A running process of the product, held by its handle so that its id names no other process
// while it is asked and waited for.
struct RunningProduct {
    DWORD id = 0;
    win32::UniqueKernelHandle process;
    bool asked = false;
};

// Every process of the product's name but this one (a copy of the uninstaller may bear any name).
std::vector<RunningProduct> FindRunningProduct()
{
    std::vector<RunningProduct> running;
    win32::UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // No snapshot: nobody is asked, and the tool ends what runs, as it always did.
    if (!snapshot) return running;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == ::GetCurrentProcessId()) continue;
        if (::CompareStringOrdinal(entry.szExeFile, -1, product::kProgramWide.text, -1, TRUE) != CSTR_EQUAL) continue;
        RunningProduct found;
        found.id = entry.th32ProcessID;
        found.process.Reset(::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
        // A process that cannot be waited for is left to the tool.
        if (found.process) running.push_back(std::move(found));
    }
    return running;
}

BOOL CALLBACK AskToClose(HWND window, LPARAM parameter)
{
    auto* running = reinterpret_cast<std::vector<RunningProduct>*>(parameter);
    if (!::IsWindowVisible(window)) return TRUE;
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    for (RunningProduct& product : *running) {
        if (product.id != owner) continue;
        // Posted, never sent: a product that does not answer holds nothing up.
        if (::PostMessageW(window, WM_CLOSE, 0, 0)) product.asked = true;
    }
    return TRUE;
}

bool StartStoppingTool()
{
    char system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryA(system, MAX_PATH);
    // Only from the system folder: looked up by name, an elevated run would start whatever
    // program of that name a user put in the current folder or on the search path.
    if (length == 0 || length >= MAX_PATH) return false;
    const std::string parameters = std::string("/f /im ") + product::kProgram;
    return ShellOpen(system, "taskkill.exe", parameters.c_str(), SW_HIDE);
}

}  // namespace

ProductStop StopRunningProduct()
{
    ProductStop stop;
    // 1. The product's processes, and a close request to each of their visible windows.
    std::vector<RunningProduct> running = FindRunningProduct();
    if (!running.empty()) ::EnumWindows(AskToClose, reinterpret_cast<LPARAM>(&running));
    // 2. The time to close, shared by all that were asked: whoever ends early shortens it.
    const ULONGLONG deadline = ::GetTickCount64() + kProductCloseWaitMs;
    for (const RunningProduct& product : running) {
        if (!product.asked) continue;
        ++stop.asked;
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        if (::WaitForSingleObject(product.process.Get(), left) == WAIT_OBJECT_0) ++stop.closed;
    }
    // 3. Whatever is left, or came meanwhile, or has no window, is ended as before.
    stop.toolStarted = StartStoppingTool();
    return stop;
}
