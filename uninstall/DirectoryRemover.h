// Removal of a folder tree whose files may be in use, and of the product's installation folder.
#pragma once

#include "uninstall/AsideFolder.h"
#include "uninstall/FolderSecurity.h"
#include "uninstall/ProtectedFolderRule.h"
#include "uninstall/RealPath.h"
#include "uninstall/RemovalReport.h"

#include <windows.h>

#include <string>
#include <vector>

// The two removal operations of the welcome pane, with the list of failed files they share.
// Both run on the uninstall worker's thread only and absorb every failure. The walk works on the
// file system's own UTF-16 names, and on handles: each folder is held open from its judgment
// until it is removed, each entry is opened relative to the handle of the folder that listed it,
// judged through its own handle and deleted through it. Links are removed as links or left in
// place, never followed. The walk keeps its own stack, so no depth of tree can exhaust the
// thread's.
class DirectoryRemover {
public:
    // Deletes everything below `folder` (ending in "\"), then the folder itself; what cannot go
    // is recorded (files) or left to the system for the next restart (folders). The narrow form
    // is in the ANSI code page.
    void DeleteDirectoryTree(const char* folder);
    void DeleteDirectoryTree(const wchar_t* folder);
    // The same for a tree whose top its caller judged and has held since (see HoldTreeTop): the
    // walk starts from that handle, so that nothing renamed or linked above it since can change
    // what goes.
    void DeleteHeldTree(HeldTop& top);

    // Stops the product, then removes the folder named by the registry value "Path" in four
    // passes, moving files still in use into a folder only administrators can change between the
    // first two. Nothing is removed unless the folder passes CheckInstallFolder
    // (uninstall/InstallFolderCheck.h), judged against the protected folders as gathered now.
    void RemoveInstallDirectory();
    // The same against the protected folders that the run gathered for all its checks.
    void RemoveInstallDirectory(const ProtectedFolders& guarded);

    // Full paths of the files whose deletion failed, in the order of failure.
    const std::vector<std::wstring>& FailedFiles() const { return m_failedFiles; }

    // How many passes over the installation folder the last RemoveInstallDirectory made:
    // 4 after a removal, 0 when the folder was missing or refused.
    int PassCount() const { return static_cast<int>(m_report.passes.size()); }

    // What the last RemoveInstallDirectory found and did.
    const RemovalReport& Report() const { return m_report; }

private:
    // One entry of a listed folder: its name in m_names, and what the listing said of it.
    struct ListedEntry {
        size_t nameStart;
        size_t nameLength;
        DWORD attributes;
        LONGLONG id;
    };
    struct WalkFolder;
    // What became of an entry: gone; still there but possibly gone at the next restart (in use,
    // or left to the system); or there for good (a link that cannot go as the link, a folder
    // that cannot be listed), so that the folders above it cannot go either.
    enum class Outcome {
        Removed,
        Kept,
        Stays
    };

    void RemoveJudged(win32::UniqueFileHandle& top, bool canDelete, EntryKind kind, const std::wstring& path);
    bool EnterFolder(std::vector<WalkFolder>& stack, HANDLE folder, win32::UniqueFileHandle owned, bool canDelete);
    void LeaveFolder(std::vector<WalkFolder>& stack);
    void RemoveEntries(std::vector<WalkFolder>& stack);
    Outcome RemoveFile(HANDLE folder, const ListedEntry& entry);
    bool RemoveFolderLink(HANDLE link, bool canDelete, bool atListedPlace, const std::wstring& path);
    Outcome RemoveListedFolder(std::vector<WalkFolder>& stack, const ListedEntry& entry);
    void SetEntryPaths(const ListedEntry& entry);
    void LeaveUnlisted(const std::wstring& folder, DWORD error);
    void Pass(const std::wstring& folder, bool finalPass);
    bool HoldsCheckedFolder(const std::wstring& folder);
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
    // The last pass over a tree: what still cannot be reached is left for good, and logged so.
    bool m_bFinalPass = true;
    // The installation folder, held from its check to the end of the last pass, or until a pass
    // has removed it.
    win32::UniqueFileHandle m_held;
    // The walk's state, kept between walks: the path of the folder being walked, verbatim and as
    // the system gives it (see ObjectPathOf); the entry at hand in both forms; the entries of
    // every folder on the stack, their names in one pool; one buffer for listing; whether the
    // top folder went.
    std::wstring m_path;
    std::wstring m_objectPath;
    std::wstring m_entryPath;
    std::wstring m_entryObject;
    std::vector<ListedEntry> m_entries;
    std::wstring m_names;
    std::vector<LONGLONG> m_listing;
    bool m_bTopRemoved = false;
    RemovalReport m_report;
    FolderSecurity m_security;
    // The folders files in use were moved into during the second chance, one per volume.
    std::vector<AsideFolder> m_asideFolders;
    // Counts of the pass under way; the Start-menu walk counts into a pass nobody keeps.
    RemovalPass m_pass;
};
