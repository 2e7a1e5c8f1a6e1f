// The folders an uninstall must never remove, and the rule that tells whether a path is one.
#pragma once

#include <string>
#include <vector>

struct ProtectedFolders {
    // Refused themselves, and so is every folder that holds one of them.
    std::vector<std::wstring> folders;
    // Refused themselves, every folder that holds one, and everything inside them.
    std::vector<std::wstring> trees;
};

// As the system reports them on this machine: the Windows folder (as a whole tree), the Program
// Files folders, the folder that holds the profiles and every profile in it, the current user's
// known folders, the temporary folder and the all-users equivalents. Each is given in the form
// the shell reports and in its real location.
ProtectedFolders GatherProtectedFolders();

// The absolute form of a folder path with one final backslash: "X:\a\b\" or "\\server\share\a\".
// Slashes become backslashes, repeated separators collapse, "." goes, ".." takes the previous
// segment, and trailing dots and spaces of a segment go as the file system ignores them. Gives
// the empty text for anything that is not an absolute folder path: a relative or drive-relative
// path, a device or verbatim path ("\\?\", "\\.\"), a stream (a ':' after the drive's), a device
// name such as "NUL" or "COM1" as a segment, or ".." above the root.
std::wstring NormaliseFolderPath(const std::wstring& path);

// True when `path` must not be removed: it is not an absolute folder path, it is a drive or share
// root, it is one of the guarded folders or holds one, or it lies inside a guarded tree.
// Compared after normalising, without regard to case.
bool IsProtectedFolder(const std::wstring& path, const ProtectedFolders& guarded);
