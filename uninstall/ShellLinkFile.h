// What a shortcut file (".lnk", the shell's link format) says it leads to, read from its bytes
// alone, and whether that lies in a given folder: no call to the system, so that any bytes a user
// can put in a shortcut are read on the host and fuzzed.
#pragma once

#include "uninstall/ProtectedFolderRule.h"

#include <cstddef>
#include <string>
#include <vector>

// The targets a shortcut names. The shell goes by the first of them it can use; the product's
// own shortcut names a local file in each that it has.
struct ShellLinkTargets {
    // The local path of its link information ("C:\Program Files\...\Fixora.exe"): in UTF-16 when
    // the file has that form, else in the ANSI code page it was written in (`ansiPath`).
    std::wstring widePath;
    std::string ansiPath;
    // The target with environment variables ("%ProgramFiles%\...") when the file has one: in
    // UTF-16 when given, else in the ANSI code page.
    std::wstring wideExpandable;
    std::string ansiExpandable;
    // The link information names a network share: a target on another computer.
    bool remote = false;
};

// Reads the shortcut file `data` of `size` bytes. False when it is not one, or is malformed in
// any part (a length or offset that leads outside its part or the file): such a file is no
// shortcut that the product made.
bool ReadShellLinkTargets(const unsigned char* data, size_t size, ShellLinkTargets& targets);

// True when `target` is an absolute local path below `folder` (both as the file system reads
// them: slashes, "." and ".." and trailing dots resolved, case folded by `same`), not the folder
// itself. False for anything that cannot be judged.
bool LiesInFolder(const std::wstring& target, const std::wstring& folder, SameTextFunction same);
