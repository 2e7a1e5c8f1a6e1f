// The product's registry keys opened without following registry links: a link on the way (a key
// of the user's hive made a link to another vendor's key) is refused, never followed.
#pragma once

#include "base/Win32Handles.h"

#include <windows.h>

#include <string>

struct KeyOpen {
    win32::UniqueRegKey key;
    // The error of the open that failed; ERROR_SUCCESS once open, or when a link was met.
    LONG error = ERROR_SUCCESS;
    // A registry link was met on the way: nothing was opened.
    bool link = false;
};

// Opens `path` below `root` one name at a time, each relative to the key above it and with
// REG_OPTION_OPEN_LINK, so that each is the key itself and can be seen to be a link. The key is
// opened with `access`; the keys above it only to look.
KeyOpen OpenKeyWithoutLinks(HKEY root, const std::wstring& path, REGSAM access);

// Whether the open key is a registry link itself (it carries the link's target).
bool IsRegistryLink(HKEY key);

// The product's uninstall entry under HKLM, opened to read and delete it: the machine's list of
// programs as a whole (only administrators write there, and the system's 32-bit view applies to
// it), then the entry's own key without following a link.
KeyOpen OpenUninstallEntry();
// Its "UninstallString", as an administrator's installer wrote it; empty when there is none.
std::wstring ReadUninstallString(const KeyOpen& entry);
// Deletes the entry with everything it holds, through the key judged not to be a link.
LONG DeleteUninstallEntry(const KeyOpen& entry);
