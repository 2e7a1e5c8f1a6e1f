// Libraries of the system, taken only from the system folder: the program's own folder and the
// current folder may hold a planted DLL of the same name, and the program runs elevated.
#pragma once

#include <windows.h>

// First thing at start: every later load, the system's own ones included, searches the system
// folder only. Where the system lacks the call (Windows 7 without its update), the loads this
// program makes itself still name the system folder (LoadSystemLibrary).
void RestrictDllSearchToSystemFolder();

// The system folder's `name` ("wininet.dll"), loaded by its full path; null when it cannot be had.
HMODULE LoadSystemLibrary(const wchar_t* name);

// An entry of a loaded library as the type it has; null for a missing module or entry.
template <typename Fn>
Fn SystemLibraryEntry(HMODULE module, const char* name)
{
    if (module == nullptr) return nullptr;
    // Through a plain function pointer: FARPROC and the entry's type differ only in signature.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}
