// The walk of a judged folder's tree, with a second chance for files in use, and the four passes
// over the installation folder.
#include "uninstall/DirectoryRemover.h"

#include "uninstall/ProductShortcut.h"
#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"

#include <algorithm>
#include <cwchar>

namespace {

const wchar_t* const kProductExe = product::kProgramWide.text;
// Candidates for a file moved aside: ".del", then ".del1" to ".del10".
const int kLastAsideNumber = 10;
const DWORD kAsideFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT;
const size_t kNoEntry = static_cast<size_t>(-1);
// The pause before the last pass, in which a product that was being stopped lets its files go.
const DWORD kLastPassPauseMs = 100;

bool IsProductName(const wchar_t* name, size_t length)
{
    const size_t productLength = wcslen(kProductExe);
    return length == productLength && CompareStringOrdinal(name, static_cast<int>(length), kProductExe,
                                                           static_cast<int>(productLength), TRUE) == CSTR_EQUAL;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// One folder on the walk's stack, held from its judgment until it is removed or left: its paths
// are the first `pathLength` units of m_path and `objectLength` of m_objectPath, its entries are
// m_entries[next, end).
struct DirectoryRemover::WalkFolder {
    HeldEntry* top;   // the top folder, which the walk's caller holds; null below it
    HeldEntry owned;  // every folder below the top
    size_t pathLength;
    size_t objectLength;
    size_t firstEntry;
    size_t next;
    size_t end;
    size_t firstName;
    size_t product;  // "Fixora.exe", held back to go last
    // The worst outcome among its entries. Known from the walk itself: the system's refusal to
    // delete a folder that is not empty cannot be relied on (Wine has been seen to accept it
    // for such a folder, through a handle held since an earlier pass, and then leave it).
    Outcome worst;

    HeldEntry& Held() { return top != nullptr ? *top : owned; }
};

void DirectoryRemover::Report(RemovalEvent event, const std::wstring& path, const char* reason, unsigned long error)
{
    const std::wstring plain = PlainPath(path);
    RemovalFact fact(event, plain);
    fact.reason = reason;
    fact.error = error;
    m_record.Record(fact);
}

void DirectoryRemover::RemoveTree(JudgedFolder& folder)
{
    if (!folder.Accepted()) return;
    RemoveJudged(folder.held);
}

void DirectoryRemover::RemoveShortcuts(JudgedFolder& folder, const std::wstring& installFolder)
{
    if (!folder.Accepted()) return;
    m_bShortcutsOnly = true;
    m_shortcutsInto = installFolder;
    RemoveJudged(folder.held);
    m_bShortcutsOnly = false;
    m_shortcutsInto.clear();
}

const char* DirectoryRemover::WhyNotAProductShortcut(const HeldEntry& file) const
{
    if (file.LinkCount() != 1) return "the file has other names as well";
    return WhyNotTheProductsShortcut(file.Handle(), m_shortcutsInto);
}

DirectoryRemover::Outcome DirectoryRemover::LeaveForeign(const std::wstring& path, const char* reason)
{
    Report(RemovalEvent::NotTheProducts, path, reason);
    return Outcome::Stays;
}

void DirectoryRemover::RemoveJudged(HeldEntry& top)
{
    m_bTopStays = false;
    switch (top.Kind()) {
    case EntryKind::Link:
        RemoveFolderLink(top, true, top.Path());
        top.Release();
        return;
    case EntryKind::File:
        if (top.CanDelete() && top.DeleteItself()) {
            ++m_filesRemoved;
        } else {
            const DWORD error = GetLastError();
            m_failedFiles.push_back(PlainPath(top.Path()));
            Report(RemovalEvent::FileNotDeleted, top.Path(), "", error);
        }
        top.Release();
        return;
    case EntryKind::Unknown:
        // Nothing could be learnt of it: nothing inside is touched, and the folder goes to the
        // system for the next restart, unless it is missing (see ScheduleAtRestart).
        top.Release();
        ScheduleAtRestart(top.Path() + L"\\", MOVEFILE_DELAY_UNTIL_REBOOT);
        return;
    case EntryKind::Folder: break;
    }
    // Every name below is reached from this handle; the system's own path of it is what the
    // entries below must resolve to.
    m_path = top.Path();
    m_objectPath = top.ObjectPath();
    m_entries.clear();
    m_names.clear();
    m_bTopRemoved = false;
    std::vector<WalkFolder> stack;
    EnterFolder(stack, &top, HeldEntry());
    RemoveEntries(stack);
    if (m_bTopRemoved) top.Release();
}

bool DirectoryRemover::EnterFolder(std::vector<WalkFolder>& stack, HeldEntry* top, HeldEntry owned)
{
    // The whole listing first, from the held handle, with each entry's identity; the entries are
    // then handled in the order the file system gave them.
    const size_t firstEntry = m_entries.size();
    const size_t firstName = m_names.size();
    const HeldEntry& folder = top != nullptr ? *top : owned;
    const DWORD error = folder.List(m_listing, [this](const HeldEntry::Listed& listed) {
        m_entries.push_back(ListedEntry{m_names.size(), listed.length, listed.attributes, listed.id});
        m_names.append(listed.name, listed.length);
    });
    if (error != ERROR_SUCCESS) {
        m_entries.resize(firstEntry);
        m_names.resize(firstName);
        LeaveUnlisted(m_path, error);
        return false;
    }
    m_listed += m_entries.size() - firstEntry;
    stack.push_back(WalkFolder{top, std::move(owned), m_path.size(), m_objectPath.size(), firstEntry, firstEntry,
                               m_entries.size(), firstName, kNoEntry, Outcome::Removed});
    return true;
}

void DirectoryRemover::LeaveFolder(std::vector<WalkFolder>& stack)
{
    WalkFolder& folder = stack.back();
    HeldEntry& held = folder.Held();
    // The product's program goes last: a removal cut short leaves a folder that still shows it
    // is the product's installation, so that the next run may finish it.
    if (folder.product != kNoEntry) {
        folder.worst = std::max(folder.worst, RemoveFile(held, m_entries[folder.product]));
        Handled(1);
    }
    // The folder itself through its own handle, so that it is the very folder judged; or, when
    // what it holds may go at the next restart, then; what stays for good keeps it here.
    Outcome outcome = Outcome::Removed;
    if (folder.worst == Outcome::Removed && held.CanDelete() && held.DeleteItself()) {
        ++m_foldersRemoved;
        if (stack.size() == 1) m_bTopRemoved = true;
    } else if (folder.worst == Outcome::Stays) {
        outcome = Outcome::Stays;
        if (stack.size() == 1) m_bTopStays = true;
        Report(RemovalEvent::FolderLeft, m_path);
    } else {
        outcome = Outcome::Kept;
        ScheduleAtRestart(m_path + L"\\", MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    m_entries.resize(folder.firstEntry);
    m_names.resize(folder.firstName);
    stack.pop_back();
    if (stack.empty()) return;
    m_path.resize(stack.back().pathLength);
    m_objectPath.resize(stack.back().objectLength);
    stack.back().worst = std::max(stack.back().worst, outcome);
}

void DirectoryRemover::RemoveEntries(std::vector<WalkFolder>& stack)
{
    // Depth first, without recursion: a sub-folder is walked as soon as it is met, and each
    // folder goes after its contents.
    while (!stack.empty()) {
        WalkFolder& folder = stack.back();
        if (folder.next == folder.end) {
            LeaveFolder(stack);
            continue;
        }
        const size_t index = folder.next++;
        const ListedEntry entry = m_entries[index];
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            Handled(1);
            // Entered at once when it is a folder to walk; its own leaving tells its parent.
            const Outcome outcome = RemoveListedFolder(stack, entry);
            stack.back().worst = std::max(stack.back().worst, outcome);
        } else if (stack.size() == 1 && m_bKeepProductLast &&
                   IsProductName(m_names.data() + entry.nameStart, entry.nameLength)) {
            folder.product = index;
        } else {
            folder.worst = std::max(folder.worst, RemoveFile(folder.Held(), entry));
            Handled(1);
        }
    }
}

void DirectoryRemover::Handled(size_t entries)
{
    if (!m_bReportProgress) return;
    m_handled += entries;
    const int share = static_cast<int>(m_handled * 1000 / std::max<size_t>(m_listed, 1));
    if (share == m_lastShare) return;
    m_lastShare = share;
    RemovalFact fact(RemovalEvent::WalkProgress);
    fact.count = static_cast<int>(m_listed);
    fact.files = static_cast<int>(m_handled);
    m_record.Record(fact);
}

void DirectoryRemover::SetEntryPaths(const ListedEntry& entry)
{
    // The entry's path, and where the system must say its handle is: right below its folder.
    m_entryPath.assign(m_path).append(1, L'\\').append(m_names, entry.nameStart, entry.nameLength);
    m_entryObject.assign(m_objectPath).append(1, L'\\').append(m_names, entry.nameStart, entry.nameLength);
}

DirectoryRemover::Outcome DirectoryRemover::RemoveFile(const HeldEntry& folder, const ListedEntry& entry)
{
    SetEntryPaths(entry);
    const HeldEntry file = folder.OpenChildFile(m_names.data() + entry.nameStart, entry.nameLength, m_bShortcutsOnly);
    DWORD error = file.Error();
    // What cannot be judged a shortcut of the product's is not: it stays where it is.
    if (m_bShortcutsOnly && !file.IsHeld()) return LeaveForeign(m_entryPath, "it cannot be opened to be judged");
    const char* notOurs = m_bShortcutsOnly && file.IsAt(m_entryObject) ? WhyNotAProductShortcut(file) : nullptr;
    if (notOurs != nullptr) return LeaveForeign(m_entryPath, notOurs);
    if (!file.IsHeld()) {
        if (file.IsAFolder()) {
            // Made a folder since it was listed: the next pass lists it as one.
            Report(RemovalEvent::BecameFolder, m_entryPath);
            return Outcome::Kept;
        }
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            // Listed, but not found or not accepted under its name (Wine lists names it refuses
            // everywhere else): not gone, so left to the system under that name at the end.
            Report(RemovalEvent::NameNotOpened, m_entryPath, "", error);
            if (m_bFinalPass) {
                if (ScheduleAtRestart(m_entryPath, kAsideFlags)) {
                    ++m_filesForRestart;
                } else {
                    ++m_entriesLeft;
                }
            }
            return Outcome::Kept;
        default: break;
        }
    } else if (!file.IsAt(m_entryObject)) {
        // A link that the system followed in spite of the flag (Wine does, for Unix links to
        // files), or a name that now leads elsewhere: deleting through the handle would delete
        // what it leads to.
        Report(RemovalEvent::LinkLeft, m_entryPath);
        ++m_entriesLeft;
        return Outcome::Stays;
    } else if (file.DeleteItself()) {
        ++m_filesRemoved;
        return Outcome::Removed;
    } else {
        error = GetLastError();
    }
    m_failedFiles.push_back(PlainPath(m_entryPath));
    Report(RemovalEvent::FileNotDeleted, m_entryPath, "", error);
    return Outcome::Kept;
}

DirectoryRemover::Outcome DirectoryRemover::RemoveListedFolder(std::vector<WalkFolder>& stack, const ListedEntry& entry)
{
    SetEntryPaths(entry);
    HeldEntry child = stack.back().Held().OpenChildFolder(m_names.data() + entry.nameStart, entry.nameLength);
    if (m_bShortcutsOnly && (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return LeaveForeign(m_entryPath, "it is a link to a folder");
    if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Listed as a link: never entered, so its target and the target's contents stay untouched.
        return RemoveFolderLink(child, child.IsAt(m_entryObject), m_entryPath) ? Outcome::Removed : Outcome::Stays;
    }
    std::wstring at;
    const EntryKind kind = child.IsHeld() ? child.JudgeAsListed(m_entryObject, entry.id, &at) : EntryKind::Unknown;
    if (kind == EntryKind::Unknown) {
        LeaveUnlisted(m_entryPath, child.IsHeld() ? ERROR_INVALID_HANDLE : child.Error());
        return Outcome::Stays;
    }
    if (kind != EntryKind::Folder) {
        if (m_bShortcutsOnly) return LeaveForeign(m_entryPath, "it is no longer the folder that was listed");
        // Not the folder listed: a link put in its place, or another object under its name.
        return RemoveFolderLink(child, child.IsAt(m_entryObject), m_entryPath) ? Outcome::Removed : Outcome::Stays;
    }
    // Its entries are judged against where the system says it is.
    m_path = m_entryPath;
    m_objectPath = at;
    if (EnterFolder(stack, nullptr, std::move(child))) return Outcome::Removed;
    m_path.resize(stack.back().pathLength);
    m_objectPath.resize(stack.back().objectLength);
    return Outcome::Stays;
}

bool DirectoryRemover::RemoveFolderLink(const HeldEntry& link, bool atListedPlace, const std::wstring& path)
{
    // Only through a handle that is the link itself, where the listing put it: where the system
    // opens the link's target instead (as Wine does for Unix links), deleting it would reach
    // outside. A link is not left to the next restart either: the system then deletes by path,
    // which leads to the target where links are followed.
    if (link.IsLinkItself() && atListedPlace && link.CanDelete() && link.DeleteItself()) {
        ++m_foldersRemoved;
        return true;
    }
    Report(RemovalEvent::LinkLeft, path);
    ++m_entriesLeft;
    return false;
}

void DirectoryRemover::LeaveUnlisted(const std::wstring& folder, DWORD error)
{
    // Not scheduled for the next restart: what it holds would stay, and keep it from going.
    const std::wstring plain = PlainPath(folder);
    RemovalFact fact(RemovalEvent::NotListed, plain);
    fact.error = error;
    fact.count = m_bFinalPass ? 1 : 0;
    m_record.Record(fact);
    if (m_bFinalPass) ++m_entriesLeft;
}

void DirectoryRemover::Pass(HeldEntry& folder, bool finalPass)
{
    m_filesRemoved = 0;
    m_foldersRemoved = 0;
    ++m_passNumber;
    m_bFinalPass = finalPass;
    const bool held = folder.IsHeld();
    if (folder.IsStillAtItsPlace()) {
        RemoveJudged(folder);
    } else if (!held && !Exists(folder.Path())) {
        // Gone in an earlier pass: nothing is left to do, and nothing to hand to the restart.
    } else {
        const std::wstring plain = PlainPath(folder.Path());
        RemovalFact fact(RemovalEvent::NotTheCheckedFolder, plain);
        fact.count = m_passNumber;
        m_record.Record(fact);
    }
    m_bFinalPass = true;
    RemovalFact done(RemovalEvent::PassDone);
    done.count = m_passNumber;
    done.files = m_filesRemoved;
    done.folders = m_foldersRemoved;
    m_record.Record(done);
}

void DirectoryRemover::RemoveInstallFolder(JudgedFolder& judged)
{
    if (!judged.Accepted()) return;
    HeldEntry& folder = judged.held;
    m_bKeepProductLast = true;
    m_passNumber = 0;

    // 1. First pass, whose progress is shown: the share of this folder's own entries, whatever
    //    an earlier walk (the Start-menu folder's) listed.
    m_failedFiles.clear();
    m_listed = 0;
    m_handled = 0;
    m_lastShare = -1;
    m_bReportProgress = true;
    Pass(folder, false);
    m_bReportProgress = false;

    // 2. Second chance for what the first pass could not delete.
    const std::vector<std::wstring> failed = m_failedFiles;
    int deleted = 0;
    m_movedAside = 0;
    for (const std::wstring& file : failed) deleted += GiveSecondChance(file) ? 1 : 0;
    ScheduleAsideFolders();
    RemovalFact chance(RemovalEvent::SecondChanceDone);
    chance.count = static_cast<int>(failed.size());
    chance.files = deleted;
    chance.folders = m_movedAside;
    m_record.Record(chance);

    // 3. Second pass removes the folders emptied by the moves.
    Pass(folder, false);
    m_failedFiles.clear();

    // 4. Leave the folder (the process may have started inside it), then two more passes. The
    //    system folder, not the temporary one: that is the user's to point anywhere, and nothing
    //    of a user's may lie on the search path of an administrator's process.
    wchar_t away[MAX_PATH] = {};
    const UINT awayLength = GetSystemDirectoryW(away, MAX_PATH);
    if (awayLength == 0 || awayLength >= MAX_PATH) away[0] = L'\0';
    SetCurrentDirectoryW(away);
    Pass(folder, false);
    Sleep(kLastPassPauseMs);
    SetCurrentDirectoryW(away);
    Pass(folder, true);
    m_bKeepProductLast = false;
    folder.Release();
}

bool DirectoryRemover::GiveSecondChance(const std::wstring& file)
{
    const HeldEntry entry = HeldEntry::OpenFile(VerbatimPath(file));
    if (!entry.IsHeld()) {
        const DWORD error = entry.Error();
        // Gone meanwhile.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            LeaveToRestart(entry.Path(), "it can be neither deleted nor moved", error);
        return false;
    }
    if (entry.Kind() != EntryKind::File) {
        LeaveInPlace(entry.Path(), "it is no longer the plain file that was listed", ERROR_SUCCESS);
        return false;
    }
    if (entry.DeleteItself()) return true;
    MoveAside(entry);
    return false;
}

void DirectoryRemover::MoveAside(const HeldEntry& file)
{
    const std::wstring& path = file.Path();
    AsideFolder* aside = AsideFolderFor(FinalPathOf(file.Handle()));
    if (aside == nullptr) {
        LeaveToRestart(path, "no folder that only administrators can change could be made on its volume",
                       ERROR_SUCCESS);
        return;
    }
    const std::wstring base = path.substr(path.find_last_of(L'\\') + 1);
    for (int n = 0; n <= kLastAsideNumber; ++n) {
        wchar_t candidate[kFormatBufferSize] = {};
        const int written = n == 0 ? FormatWideBounded(candidate, L"%s.del", base.c_str())
                                   : FormatWideBounded(candidate, L"%s.del%d", base.c_str(), n);
        // A candidate that does not fit its buffer: the later ones are longer still.
        if (written < 0) break;
        // A name taken by a file moved here before, which may have been let go since.
        const std::wstring target = aside->Path() + L"\\" + candidate;
        if (Exists(target) && !DeleteFileW(target.c_str())) continue;
        const AsideFolder::Move move = aside->MoveIn(file.Handle(), candidate);
        if (move == AsideFolder::Move::NameTaken) continue;
        // Held without sharing its deletion, or a name the file system refuses: it moves under none.
        if (move == AsideFolder::Move::Failed) break;
        const std::wstring from = PlainPath(path);
        const std::wstring to = PlainPath(target);
        RemovalFact fact(RemovalEvent::MovedAside, from, to);
        m_record.Record(fact);
        ++m_movedAside;
        if (ScheduleAtRestart(target, kAsideFlags)) {
            ++m_filesForRestart;
        } else {
            ++m_entriesLeft;
        }
        return;
    }
    LeaveToRestart(path, "it cannot be moved aside", ERROR_SUCCESS);
}

AsideFolder* DirectoryRemover::AsideFolderFor(const std::wstring& realPath)
{
    const std::wstring root = FolderSecurity::VolumeRootOf(realPath);
    if (root.empty()) return nullptr;
    for (AsideFolder& aside : m_asideFolders) {
        if (SamePath(aside.VolumeRoot(), root)) return aside.Path().empty() ? nullptr : &aside;
    }
    // Tried once per volume: a volume where it cannot be made stays one.
    m_asideFolders.emplace_back();
    AsideFolder& aside = m_asideFolders.back();
    if (!aside.Create(root, m_security)) {
        Report(RemovalEvent::AsideFolderFailed, root);
        return nullptr;
    }
    Report(RemovalEvent::AsideFolderMade, aside.Path());
    return &aside;
}

void DirectoryRemover::ScheduleAsideFolders()
{
    // After their files, so that the system empties each before it removes it.
    for (AsideFolder& aside : m_asideFolders) {
        if (aside.MovedCount() > 0) {
            Report(RemovalEvent::AsideFolderHandedOver, aside.Path());
            ScheduleAtRestart(aside.Path() + L"\\", MOVEFILE_DELAY_UNTIL_REBOOT);
        }
        aside.Release();
    }
    m_asideFolders.clear();
}

void DirectoryRemover::LeaveToRestart(const std::wstring& file, const char* reason, DWORD error)
{
    // Where no user can change a folder on its path, the system deletes it where it lies at the
    // next restart; elsewhere its deletion could be redirected, and it stays.
    if (ScheduleAtRestart(file, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        ++m_filesForRestart;
        return;
    }
    LeaveInPlace(file, reason, error);
}

void DirectoryRemover::LeaveInPlace(const std::wstring& file, const char* reason, DWORD error)
{
    Report(RemovalEvent::LeftInPlace, file, reason, error);
    ++m_entriesLeft;
}

bool DirectoryRemover::ScheduleAtRestart(const std::wstring& path, DWORD flags)
{
    // A folder that is not there is never handed over: by the restart anyone might have put
    // something of theirs in its place.
    const DWORD missing = Exists(path) ? ERROR_SUCCESS : GetLastError();
    if (!path.empty() && path.back() == L'\\' && (missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND)) {
        Report(RemovalEvent::NotScheduled, path, "it does not exist");
        return false;
    }
    const char* redirectable = m_security.WhyRedirectable(path);
    if (redirectable != nullptr) {
        Report(RemovalEvent::NotScheduled, path, redirectable);
        return false;
    }
    // Handed to the system and not looked at again: without the rights to ask, nothing more
    // can be done for this path.
    MoveFileExW(path.c_str(), nullptr, flags);
    Report(RemovalEvent::Scheduled, path);
    return true;
}
