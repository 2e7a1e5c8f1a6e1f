// Removal of a folder tree whose files may be in use, and of the product's installation folder.
#pragma once

#include "AsideFolder.h"
#include "FolderSecurity.h"
#include "RealPath.h"
#include "RemovalReport.h"

#include <windows.h>

#include <string>
#include <vector>

// The two removal operations of the welcome pane, with the list of failed files they share.
// Both run on the uninstall worker's thread only and absorb every failure. The walk works on the
// file system's own UTF-16 names in the verbatim long-path form, so that every name at any depth
// is reached as it is, and judges each folder through an open handle before it goes inside:
// links to folders are removed as links, never followed.
class DirectoryRemover {
public:
    // Deletes everything below `folder` (ending in "\"), then the folder itself; what cannot go
    // is recorded (files) or left to the system for the next restart (folders). The narrow form
    // is in the ANSI code page.
    void DeleteDirectoryTree(const char* folder);
    void DeleteDirectoryTree(const wchar_t* folder);

    // Stops the product, then removes the folder named by the registry value "Path" in four
    // passes, moving files still in use into a folder only administrators can change between the
    // first two. Nothing is removed unless the folder passes CheckInstallFolder.
    void RemoveInstallDirectory();

    // Whether `value` names a folder that may be removed as this product's installation: it
    // exists, neither its text nor its real location is a protected folder, it is not itself a
    // link, and it holds "Fixora.exe" or the running program.
    static InstallFolderCheck CheckInstallFolder(const std::wstring& value);

    // Full paths of the files whose deletion failed, in the order of failure.
    const std::vector<std::wstring>& FailedFiles() const { return m_failedFiles; }

    // How many passes over the installation folder the last RemoveInstallDirectory made:
    // 4 after a removal, 0 when the folder was missing or refused.
    int PassCount() const { return static_cast<int>(m_report.passes.size()); }

    // What the last RemoveInstallDirectory found and did.
    const RemovalReport& Report() const { return m_report; }

private:
    void RemoveFolder(const std::wstring& folder);
    void RemoveJudged(win32::UniqueFileHandle& pinned, bool canDelete, EntryKind kind, const std::wstring& path,
                      size_t depth);
    void RemoveEntries(HANDLE folder, const std::wstring& path, size_t depth);
    void RemoveFile(const std::wstring& file);
    void RemoveFolderLink(const std::wstring& link);
    void Pass(const std::wstring& folder);
    void GiveSecondChance(const std::wstring& file);
    void MoveAside(HANDLE file, const std::wstring& path);
    AsideFolder* AsideFolderFor(const std::wstring& realPath);
    void ScheduleAsideFolders();
    void LeaveInPlace(const std::wstring& file, const char* reason, DWORD error);
    // Hands `path` to the system for deletion at the next restart, unless the deletion could be
    // redirected (see FolderSecurity::WhyRedirectable): then it is logged and left.
    void ScheduleAtRestart(const std::wstring& path, DWORD flags);

    std::vector<std::wstring> m_failedFiles;
    // While the installation folder is walked: its "Fixora.exe" goes after everything else in it.
    bool m_bKeepProductLast = false;
    // The volume of the folder being walked.
    ULONGLONG m_volume = 0;
    // Listing buffers, one per depth, kept between walks.
    std::vector<std::vector<LONGLONG>> m_listings;
    RemovalReport m_report;
    FolderSecurity m_security;
    // The folders files in use were moved into during the second chance, one per volume.
    std::vector<AsideFolder> m_asideFolders;
    // Counts of the pass under way; the Start-menu walk counts into a pass nobody keeps.
    RemovalPass m_pass;
};
