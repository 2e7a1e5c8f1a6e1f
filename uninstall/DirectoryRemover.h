// Removal of a folder tree whose files may be in use, and of the product's installation folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The shell folders an uninstall must never remove, nor any folder that holds one of them: the
// Windows and Program Files folders, the user's profile and its known folders, the temporary
// folder and the all-users equivalents, as the shell reports them on this machine.
std::vector<std::wstring> GatherProtectedFolders();

// The absolute form of a folder path with one final backslash: "X:\a\b\" or "\\server\share\a\".
// Slashes become backslashes, repeated separators collapse, "." goes, ".." takes the previous
// segment, and trailing dots and spaces of a segment go as the file system ignores them. Gives
// the empty text for anything that is not an absolute folder path: a relative or drive-relative
// path, a device or verbatim path ("\\?\", "\\.\"), or ".." above the root.
std::wstring NormaliseFolderPath(const std::wstring& path);

// True when `path` must not be removed: it is not an absolute folder path, it is a drive or share
// root, or it is one of `protectedFolders` or holds one of them. Compared after normalising,
// without regard to case.
bool IsProtectedFolder(const std::wstring& path, const std::vector<std::wstring>& protectedFolders);

// The two removal operations of the welcome pane, with the list of failed files they share.
// Both run on the uninstall worker's thread only and absorb every failure.
class DirectoryRemover {
public:
    // Deletes everything below `folder` (narrow, ending in "\"), then the folder itself; what
    // cannot go is recorded (files) or left to the system for the next restart (folders).
    // Links to folders are removed as links: their targets belong to someone else.
    void DeleteDirectoryTree(const char* folder);

    // Stops the product, then removes the folder named by the registry value "Path" in four
    // passes, moving files still in use to the temporary folder between the first two.
    // A folder that is protected (see IsProtectedFolder) is left whole.
    void RemoveInstallDirectory();

    // Full paths of the files whose deletion failed, in the order of failure.
    const std::vector<std::string>& FailedFiles() const { return m_failedFiles; }

    // How many passes over the installation folder the last RemoveInstallDirectory made:
    // 4 after a removal, 0 when the folder was missing or refused.
    int PassCount() const { return m_passCount; }

private:
    void WalkFolder(const std::string& folder);
    void RemoveFolderLink(const std::string& link);
    void GiveSecondChance(const std::string& file);
    void MoveAside(const std::wstring& file);

    std::vector<std::string> m_failedFiles;
    int m_passCount = 0;
};
