// The walk that removes a judged folder's tree, whose files may be in use.
#pragma once

#include "uninstall/AsideFolder.h"
#include "uninstall/FolderSecurity.h"
#include "uninstall/JudgedFolder.h"
#include "base/RealPath.h"
#include "uninstall/RemovalEvents.h"

#include <windows.h>

#include <string>
#include <vector>

// Removes what a check judged and nothing else: it reads no registry and stops no program. It
// runs on the uninstall worker's thread only, absorbs every failure and tells `record` what it
// did. The walk works on the file system's own UTF-16 names, and on handles: each folder is held
// from its judgment until it is removed, each entry is opened relative to the handle of the
// folder that listed it, judged through its own handle and deleted through it. Links are removed
// as links or left in place, never followed. The walk keeps its own stack, so no depth of tree
// can exhaust the thread's.
class DirectoryRemover {
public:
    explicit DirectoryRemover(IRemovalSink& record) : m_record(record) {}

    // Deletes everything below the accepted `folder`, then the folder itself, in one walk from
    // its held handle; what cannot go is left to the system for the next restart.
    void RemoveTree(JudgedFolder& folder);
    // The Start-menu folder, accepted: only the product's shortcuts in it go, those that lead
    // into `installFolder` (the accepted installation folder's real path; none when empty), and
    // the folders they leave empty. Anything else stays, and is told.
    void RemoveShortcuts(JudgedFolder& folder, const std::wstring& installFolder);
    // Whether the last tree walked stays for good (it holds what may not go), rather than having
    // gone or been left to the next restart.
    bool LastTreeStays() const { return m_bTopStays; }
    // The installation folder, accepted: four passes, with the files still in use moved into a
    // folder only administrators can change between the first two. Its "Fixora.exe" goes after
    // everything else in it.
    void RemoveInstallFolder(JudgedFolder& folder);

    // What the walks left: files that go only at the next restart (moved aside, or handed over
    // where they lie), and entries that stay for good.
    int FilesLeftForRestart() const { return m_filesForRestart; }
    int EntriesLeftInPlace() const { return m_entriesLeft; }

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

    void Report(RemovalEvent event, const std::wstring& path, const char* reason = "", unsigned long error = 0);
    void RemoveJudged(HeldEntry& top);
    bool EnterFolder(std::vector<WalkFolder>& stack, HeldEntry* top, HeldEntry owned);
    void LeaveFolder(std::vector<WalkFolder>& stack);
    void RemoveEntries(std::vector<WalkFolder>& stack);
    Outcome RemoveFile(const HeldEntry& folder, const ListedEntry& entry);
    bool RemoveFolderLink(const HeldEntry& link, bool atListedPlace, const std::wstring& path);
    // In a walk that removes only the product's shortcuts: why the listed file open as `file`
    // is none of them; nullptr when it is one.
    const char* WhyNotAProductShortcut(const HeldEntry& file) const;
    Outcome LeaveForeign(const std::wstring& path, const char* reason);
    Outcome RemoveListedFolder(std::vector<WalkFolder>& stack, const ListedEntry& entry);
    void SetEntryPaths(const ListedEntry& entry);
    void LeaveUnlisted(const std::wstring& folder, DWORD error);
    void Handled(size_t entries);
    void Pass(HeldEntry& folder, bool finalPass);
    // True when the file went through its own handle this time.
    bool GiveSecondChance(const std::wstring& file);
    void MoveAside(const HeldEntry& file);
    AsideFolder* AsideFolderFor(const std::wstring& realPath);
    void ScheduleAsideFolders();
    // A file of the second chance that can be neither deleted nor moved aside: handed to the
    // restart where it lies when that is safe, else left in place for `reason`.
    void LeaveToRestart(const std::wstring& file, const char* reason, DWORD error);
    void LeaveInPlace(const std::wstring& file, const char* reason, DWORD error);
    // Hands `path` to the system for deletion at the next restart, unless the deletion could be
    // redirected (see FolderSecurity::WhyRedirectable): then it is reported and left.
    bool ScheduleAtRestart(const std::wstring& path, DWORD flags);

    IRemovalSink& m_record;
    // Files whose deletion failed in the pass under way, for their second chance.
    std::vector<std::wstring> m_failedFiles;
    // While the installation folder is walked: its "Fixora.exe" goes after everything else in it.
    bool m_bKeepProductLast = false;
    // The last pass over a tree: what still cannot be reached is left for good, and said so.
    bool m_bFinalPass = true;
    // The walk's state, kept between walks: the path of the folder being walked, verbatim and as
    // the system gives it (see HeldEntry::ObjectPath); the entry at hand in both forms; the
    // entries of every folder on the stack, their names in one pool; one buffer for listing;
    // whether the top folder went.
    std::wstring m_path;
    std::wstring m_objectPath;
    std::wstring m_entryPath;
    std::wstring m_entryObject;
    std::vector<ListedEntry> m_entries;
    std::wstring m_names;
    std::vector<LONGLONG> m_listing;
    bool m_bTopRemoved = false;
    bool m_bTopStays = false;
    // While a walk removes only the product's shortcuts: the installation folder they must lead
    // into.
    bool m_bShortcutsOnly = false;
    std::wstring m_shortcutsInto;
    FolderSecurity m_security;
    // The folders files in use were moved into during the second chance, one per volume.
    std::vector<AsideFolder> m_asideFolders;
    // Counts of the pass under way.
    int m_passNumber = 0;
    int m_filesRemoved = 0;
    int m_foldersRemoved = 0;
    // The walk's progress, reported in the first pass, which does nearly all the work: entries
    // listed and handled so far, and the last share reported, in thousandths.
    bool m_bReportProgress = false;
    size_t m_listed = 0;
    size_t m_handled = 0;
    int m_lastShare = -1;
    int m_movedAside = 0;
    int m_filesForRestart = 0;
    int m_entriesLeft = 0;
};
