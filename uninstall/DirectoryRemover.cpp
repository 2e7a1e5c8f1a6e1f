// Folder-tree removal with a second chance for files in use, and the four-pass removal of the
// installation folder once it has shown that it is the product's.
#include "uninstall/DirectoryRemover.h"

#include "uninstall/InstallFolderCheck.h"
#include "uninstall/ProductStop.h"
#include "uninstall/ProtectedFolders.h"
#include "uninstall/RealPath.h"
#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"
#include "base/UninstallLog.h"
#include "base/Win32Handles.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace {

const wchar_t* const kProductExe = product::kProgramWide.text;
// Candidates for a file moved aside: ".del", then ".del1" to ".del10".
const int kLastAsideNumber = 10;
const DWORD kAsideFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT;
// The listing buffer, 64 KiB, aligned for the records' 64-bit fields.
const size_t kListingUnits = 8192;
const size_t kNoEntry = static_cast<size_t>(-1);

bool IsDotEntry(const wchar_t* name, size_t length)
{
    return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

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

void DirectoryRemover::DeleteDirectoryTree(const char* folder)
{
    if (folder == nullptr) return;
    const std::wstring wide = AnsiToWide(folder);
    DeleteDirectoryTree(wide.c_str());
}

void DirectoryRemover::DeleteDirectoryTree(const wchar_t* folder)
{
    if (folder == nullptr) return;
    HeldTop top = HoldTreeTop(folder);
    if (!top.path.empty()) DeleteHeldTree(top);
}

void DirectoryRemover::DeleteHeldTree(HeldTop& top)
{
    RemoveJudged(top.handle, top.canDelete, top.kind, top.path);
}

// One folder on the walk's stack, held open from its judgment until it is removed or left: its
// paths are the first `pathLength` units of m_path and `objectLength` of m_objectPath, its
// entries are m_entries[next, end).
struct DirectoryRemover::WalkFolder {
    HANDLE handle;
    win32::UniqueFileHandle owned;  // empty for the top folder, which its caller holds
    bool canDelete;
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
};

void DirectoryRemover::RemoveJudged(win32::UniqueFileHandle& top, bool canDelete, EntryKind kind,
                                    const std::wstring& path)
{
    switch (kind) {
    case EntryKind::Link:
        RemoveFolderLink(top.Get(), canDelete, true, path);
        top.Reset();
        return;
    case EntryKind::File:
        if (canDelete && DeleteThroughHandle(top.Get())) {
            ++m_pass.filesRemoved;
        } else {
            const DWORD error = GetLastError();
            m_failedFiles.push_back(PlainPath(path));
            UninstallLog::Write("removal: file \"%s\" not deleted, error %lu", LogText(m_failedFiles.back()).c_str(),
                                error);
        }
        top.Reset();
        return;
    case EntryKind::Unknown:
        // Missing, or nothing could be learnt of it: nothing inside is touched, and the
        // folder goes to the system for the next restart.
        top.Reset();
        ScheduleAtRestart(path + L"\\", MOVEFILE_DELAY_UNTIL_REBOOT);
        return;
    case EntryKind::Folder: break;
    }
    // Every name below is reached from this handle; the system's own path of it is what the
    // entries below must resolve to.
    m_path = path;
    m_objectPath = ObjectPathOf(top.Get());
    m_entries.clear();
    m_names.clear();
    m_bTopRemoved = false;
    std::vector<WalkFolder> stack;
    EnterFolder(stack, top.Get(), win32::UniqueFileHandle(), canDelete);
    RemoveEntries(stack);
    if (m_bTopRemoved) top.Reset();
}

bool DirectoryRemover::EnterFolder(std::vector<WalkFolder>& stack, HANDLE folder, win32::UniqueFileHandle owned,
                                   bool canDelete)
{
    // The whole listing first, from the held handle, with each entry's identity; the entries are
    // then handled in the order the file system gave them.
    const size_t firstEntry = m_entries.size();
    const size_t firstName = m_names.size();
    if (m_listing.empty()) m_listing.resize(kListingUnits);
    FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
    bool listed = false;
    while (GetFileInformationByHandleEx(folder, request, m_listing.data(), kListingUnits * sizeof(LONGLONG))) {
        listed = true;
        request = FileIdBothDirectoryInfo;
        const BYTE* at = reinterpret_cast<const BYTE*>(m_listing.data());
        for (;;) {
            const FILE_ID_BOTH_DIR_INFO* data = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const size_t length = data->FileNameLength / sizeof(wchar_t);
            if (!IsDotEntry(data->FileName, length)) {
                m_entries.push_back(ListedEntry{m_names.size(), length, data->FileAttributes, data->FileId.QuadPart});
                m_names.append(data->FileName, length);
            }
            if (data->NextEntryOffset == 0) break;
            at += data->NextEntryOffset;
        }
    }
    const DWORD error = GetLastError();
    if (!listed && error != ERROR_NO_MORE_FILES) {
        LeaveUnlisted(m_path, error);
        return false;
    }
    stack.push_back(WalkFolder{folder, std::move(owned), canDelete, m_path.size(), m_objectPath.size(), firstEntry,
                               firstEntry, m_entries.size(), firstName, kNoEntry, Outcome::Removed});
    return true;
}

void DirectoryRemover::LeaveFolder(std::vector<WalkFolder>& stack)
{
    WalkFolder& folder = stack.back();
    // The product's program goes last: a removal cut short leaves a folder that still shows it
    // is the product's installation, so that the next run may finish it.
    if (folder.product != kNoEntry)
        folder.worst = std::max(folder.worst, RemoveFile(folder.handle, m_entries[folder.product]));
    // The folder itself through its own handle, so that it is the very folder judged; or, when
    // what it holds may go at the next restart, then; what stays for good keeps it here.
    Outcome outcome = Outcome::Removed;
    if (folder.worst == Outcome::Removed && folder.canDelete && DeleteThroughHandle(folder.handle)) {
        ++m_pass.foldersRemoved;
        if (stack.size() == 1) m_bTopRemoved = true;
    } else if (folder.worst == Outcome::Stays) {
        outcome = Outcome::Stays;
        UninstallLog::Write("removal: folder \"%s\" left in place: not everything in it can go",
                            LogText(PlainPath(m_path)).c_str());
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
            // Entered at once when it is a folder to walk; its own leaving tells its parent.
            const Outcome outcome = RemoveListedFolder(stack, entry);
            stack.back().worst = std::max(stack.back().worst, outcome);
        } else if (stack.size() == 1 && m_bKeepProductLast &&
                   IsProductName(m_names.data() + entry.nameStart, entry.nameLength)) {
            folder.product = index;
        } else {
            folder.worst = std::max(folder.worst, RemoveFile(folder.handle, entry));
        }
    }
}

void DirectoryRemover::SetEntryPaths(const ListedEntry& entry)
{
    // The entry's path, and where the system must say its handle is: right below its folder.
    m_entryPath.assign(m_path).append(1, L'\\').append(m_names, entry.nameStart, entry.nameLength);
    m_entryObject.assign(m_objectPath).append(1, L'\\').append(m_names, entry.nameStart, entry.nameLength);
}

DirectoryRemover::Outcome DirectoryRemover::RemoveFile(HANDLE folder, const ListedEntry& entry)
{
    SetEntryPaths(entry);
    DWORD error = ERROR_SUCCESS;
    win32::UniqueFileHandle file = OpenFileEntry(folder, m_names.data() + entry.nameStart, entry.nameLength, error);
    if (!file) {
        switch (error) {
        case kEntryIsAFolder:
            // Made a folder since it was listed: the next pass lists it as one.
            UninstallLog::Write("removal: \"%s\" became a folder since it was listed, left to the next pass",
                                LogText(PlainPath(m_entryPath)).c_str());
            return Outcome::Kept;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            // Listed, but not found or not accepted under its name (Wine lists names it refuses
            // everywhere else): not gone, so left to the system under that name at the end.
            UninstallLog::Write("removal: file \"%s\" cannot be opened under its listed name, error %lu",
                                LogText(PlainPath(m_entryPath)).c_str(), error);
            if (m_bFinalPass) ScheduleAtRestart(m_entryPath, kAsideFlags);
            return Outcome::Kept;
        default: break;
        }
    } else if (!IsObjectAt(file.Get(), m_entryObject)) {
        // A link that the system followed in spite of the flag (Wine does, for Unix links to
        // files), or a name that now leads elsewhere: deleting through the handle would delete
        // what it leads to.
        UninstallLog::Write("removal: \"%s\" left in place: a link, or no longer the entry that was listed",
                            LogText(PlainPath(m_entryPath)).c_str());
        return Outcome::Stays;
    } else if (DeleteThroughHandle(file.Get())) {
        ++m_pass.filesRemoved;
        return Outcome::Removed;
    } else {
        error = GetLastError();
    }
    m_failedFiles.push_back(PlainPath(m_entryPath));
    UninstallLog::Write("removal: file \"%s\" not deleted, error %lu", LogText(m_failedFiles.back()).c_str(), error);
    return Outcome::Kept;
}

DirectoryRemover::Outcome DirectoryRemover::RemoveListedFolder(std::vector<WalkFolder>& stack, const ListedEntry& entry)
{
    SetEntryPaths(entry);
    bool canDelete = false;
    DWORD error = ERROR_SUCCESS;
    win32::UniqueFileHandle child =
        OpenFolderEntry(stack.back().handle, m_names.data() + entry.nameStart, entry.nameLength, canDelete, error);
    if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Listed as a link: never entered, so its target and the target's contents stay untouched.
        return RemoveFolderLink(child.Get(), canDelete, child && IsObjectAt(child.Get(), m_entryObject), m_entryPath)
                   ? Outcome::Removed
                   : Outcome::Stays;
    }
    std::wstring at;
    const EntryKind kind = child ? JudgeListedEntry(child.Get(), m_entryObject, entry.id, &at) : EntryKind::Unknown;
    if (kind == EntryKind::Unknown) {
        if (child) error = ERROR_INVALID_HANDLE;
        LeaveUnlisted(m_entryPath, error);
        return Outcome::Stays;
    }
    if (kind != EntryKind::Folder) {
        // Not the folder listed: a link put in its place, or another object under its name.
        return RemoveFolderLink(child.Get(), canDelete, IsObjectAt(child.Get(), m_entryObject), m_entryPath)
                   ? Outcome::Removed
                   : Outcome::Stays;
    }
    // Its entries are judged against where the system says it is.
    m_path = m_entryPath;
    m_objectPath = at;
    const HANDLE folder = child.Get();
    if (EnterFolder(stack, folder, std::move(child), canDelete)) return Outcome::Removed;
    m_path.resize(stack.back().pathLength);
    m_objectPath.resize(stack.back().objectLength);
    return Outcome::Stays;
}

bool DirectoryRemover::RemoveFolderLink(HANDLE link, bool canDelete, bool atListedPlace, const std::wstring& path)
{
    // Only through a handle that is the link itself, where the listing put it: where the system
    // opens the link's target instead (as Wine does for Unix links), deleting it would reach
    // outside. A link is not left to the next restart either: the system then deletes by path,
    // which leads to the target where links are followed.
    FILE_BASIC_INFO basic = {};
    const bool isLink = link != INVALID_HANDLE_VALUE &&
                        GetFileInformationByHandleEx(link, FileBasicInfo, &basic, sizeof basic) &&
                        (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (isLink && atListedPlace && canDelete && DeleteThroughHandle(link)) {
        ++m_pass.foldersRemoved;
        return true;
    }
    UninstallLog::Write("removal: \"%s\" left in place: a link, or no longer the entry that was listed",
                        LogText(PlainPath(path)).c_str());
    return false;
}

void DirectoryRemover::LeaveUnlisted(const std::wstring& folder, DWORD error)
{
    // Not scheduled for the next restart: what it holds would stay, and keep it from going.
    if (m_bFinalPass) {
        UninstallLog::Write("removal: folder \"%s\" cannot be listed, error %lu: left in place with its contents",
                            LogText(PlainPath(folder)).c_str(), error);
    } else {
        UninstallLog::Write("removal: folder \"%s\" cannot be listed, error %lu: tried again in the next pass",
                            LogText(PlainPath(folder)).c_str(), error);
    }
}

bool DirectoryRemover::HoldsCheckedFolder(const std::wstring& folder)
{
    // The path still leads to the very folder held since the check. A handle that may not delete
    // it (another program held it without sharing its deletion then) is traded for one that
    // may, once that can be had.
    if (!m_held) return false;
    const bool canDelete = HasDeleteAccess(m_held.Get());
    bool reopenedCanDelete = false;
    win32::UniqueFileHandle again = canDelete ? OpenToLook(folder) : OpenToJudge(folder, reopenedCanDelete);
    if (JudgeEntry(again.Get(), folder) != EntryKind::Folder || !IsSameObject(again.Get(), m_held.Get())) {
        m_held.Reset();
        return false;
    }
    if (!canDelete && reopenedCanDelete) m_held = std::move(again);
    return true;
}

void DirectoryRemover::Pass(const std::wstring& folder, bool finalPass)
{
    m_pass = RemovalPass();
    m_bFinalPass = finalPass;
    const bool held = m_held.IsValid();
    if (HoldsCheckedFolder(folder)) {
        RemoveJudged(m_held, HasDeleteAccess(m_held.Get()), EntryKind::Folder, folder);
    } else if (!held && !Exists(folder)) {
        // Gone in an earlier pass: as for any missing folder, the system is asked once more.
        ScheduleAtRestart(folder + L"\\", MOVEFILE_DELAY_UNTIL_REBOOT);
    } else {
        UninstallLog::Write("folder: \"%s\" is no longer the folder that was checked: pass %u does not walk it",
                            LogText(PlainPath(folder)).c_str(), static_cast<unsigned>(m_report.passes.size() + 1));
    }
    m_bFinalPass = true;
    m_report.passes.push_back(m_pass);
    UninstallLog::Write("removal: pass %u: %d files and %d folders removed",
                        static_cast<unsigned>(m_report.passes.size()), m_pass.filesRemoved, m_pass.foldersRemoved);
}

void DirectoryRemover::RemoveInstallDirectory()
{
    RemoveInstallDirectory(GatherProtectedFolders());
}

void DirectoryRemover::RemoveInstallDirectory(const ProtectedFolders& guarded)
{
    m_report = RemovalReport();
    // 1. Stop the product once more, without waiting for the tool.
    const bool stopping = StopRunningProduct();
    UninstallLog::Write("removal: stopping tool %s again", stopping ? "started" : "could not be started");

    // 2. The installation folder, once it has shown that it is the product's; held from here to
    //    the end of the last pass, so that nothing can be renamed into its place.
    m_report.folder = CheckInstallFolder(ReadInstallPath(), guarded, m_held);
    const InstallFolderCheck& check = m_report.folder;
    if (check.accepted) {
        UninstallLog::Write("folder: \"Path\" value \"%s\", real path \"%s\": accepted", LogText(check.value).c_str(),
                            LogText(check.realPath).c_str());
    } else {
        UninstallLog::Write("folder: \"Path\" value \"%s\", real path \"%s\": refused, %s",
                            LogText(check.value).c_str(), LogText(check.realPath).c_str(), check.refusal.c_str());
    }
    if (!m_report.folder.accepted) return;
    const std::wstring folder = VerbatimPath(m_report.folder.realPath);
    m_bKeepProductLast = true;

    // 3. First pass.
    m_failedFiles.clear();
    Pass(folder, false);

    // 4. Second chance for what the first pass could not delete.
    const std::vector<std::wstring> failed = m_failedFiles;
    for (const std::wstring& file : failed) GiveSecondChance(file);
    ScheduleAsideFolders();
    UninstallLog::Write("removal: second chance for %u files: %d deleted, %u moved aside",
                        static_cast<unsigned>(failed.size()), m_report.deletedOnSecondChance,
                        static_cast<unsigned>(m_report.movedAside.size()));

    // 5. Second pass removes the folders emptied by the moves.
    Pass(folder, false);
    m_failedFiles.clear();

    // 6. Leave the folder (the process may have started inside it), then two more passes. The
    //    system folder, not the temporary one: that is the user's to point anywhere, and nothing
    //    of a user's may lie on the search path of an administrator's process.
    wchar_t away[MAX_PATH] = {};
    const UINT awayLength = GetSystemDirectoryW(away, MAX_PATH);
    if (awayLength == 0 || awayLength >= MAX_PATH) away[0] = L'\0';
    SetCurrentDirectoryW(away);
    Pass(folder, false);
    Sleep(100);
    SetCurrentDirectoryW(away);
    Pass(folder, true);
    m_bKeepProductLast = false;
    m_held.Reset();
}

void DirectoryRemover::GiveSecondChance(const std::wstring& file)
{
    // One handle for the judgement, the deletion and the move: the listed file itself, never
    // what a link in its place leads to.
    const std::wstring path = VerbatimPath(file);
    win32::UniqueFileHandle handle(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        const DWORD error = GetLastError();
        // Gone meanwhile.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
        LeaveInPlace(path, "it can be neither deleted nor moved", error);
        return;
    }
    if (JudgeEntry(handle.Get(), path) != EntryKind::File) {
        LeaveInPlace(path, "it is no longer the plain file that was listed", ERROR_SUCCESS);
        return;
    }
    if (DeleteThroughHandle(handle.Get())) {
        ++m_report.deletedOnSecondChance;
        return;
    }
    MoveAside(handle.Get(), path);
}

void DirectoryRemover::MoveAside(HANDLE file, const std::wstring& path)
{
    AsideFolder* aside = AsideFolderFor(FinalPathOf(file));
    if (aside == nullptr) {
        LeaveInPlace(path, "no folder that only administrators can change could be made on its volume", ERROR_SUCCESS);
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
        const AsideFolder::Move move = aside->MoveIn(file, candidate);
        if (move == AsideFolder::Move::NameTaken) continue;
        // Held without sharing its deletion, or a name the file system refuses: it moves under none.
        if (move == AsideFolder::Move::Failed) break;
        m_report.movedAside.push_back(MovedAsideFile{PlainPath(path), PlainPath(target)});
        UninstallLog::Write("removal: file \"%s\" moved aside as \"%s\"",
                            LogText(m_report.movedAside.back().from).c_str(),
                            LogText(m_report.movedAside.back().to).c_str());
        ScheduleAtRestart(target, kAsideFlags);
        return;
    }
    LeaveInPlace(path, "it cannot be moved aside", ERROR_SUCCESS);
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
        UninstallLog::Write("removal: no folder for files in use can be made on \"%s\"",
                            LogText(PlainPath(root)).c_str());
        return nullptr;
    }
    UninstallLog::Write("removal: folder \"%s\" made for files in use", LogText(PlainPath(aside.Path())).c_str());
    return &aside;
}

void DirectoryRemover::ScheduleAsideFolders()
{
    // After their files, so that the system empties each before it removes it.
    for (AsideFolder& aside : m_asideFolders) {
        if (aside.MovedCount() > 0) {
            m_report.asideFolders.push_back(PlainPath(aside.Path()));
            ScheduleAtRestart(aside.Path() + L"\\", MOVEFILE_DELAY_UNTIL_REBOOT);
        }
        aside.Release();
    }
    m_asideFolders.clear();
}

void DirectoryRemover::LeaveInPlace(const std::wstring& file, const char* reason, DWORD error)
{
    m_report.leftInPlace.push_back(PlainPath(file));
    if (error == ERROR_SUCCESS) {
        UninstallLog::Write("removal: file \"%s\" left in place, %s", LogText(m_report.leftInPlace.back()).c_str(),
                            reason);
    } else {
        UninstallLog::Write("removal: file \"%s\" left in place, %s, error %lu",
                            LogText(m_report.leftInPlace.back()).c_str(), reason, error);
    }
}

void DirectoryRemover::ScheduleAtRestart(const std::wstring& path, DWORD flags)
{
    const char* redirectable = m_security.WhyRedirectable(path);
    if (redirectable != nullptr) {
        m_report.notScheduled.push_back(PlainPath(path));
        UninstallLog::Write("removal: \"%s\" not scheduled for deletion at restart, %s",
                            LogText(m_report.notScheduled.back()).c_str(), redirectable);
        return;
    }
    // Handed to the system and not looked at again: without the rights to ask, nothing more
    // can be done for this path.
    MoveFileExW(path.c_str(), nullptr, flags);
    m_report.scheduledAtRestart.push_back(PlainPath(path));
    UninstallLog::Write("removal: \"%s\" scheduled for deletion at restart",
                        LogText(m_report.scheduledAtRestart.back()).c_str());
}
