// Folder-tree removal with a second chance for files in use, and the four-pass removal of the
// installation folder once it has shown that it is the product's.
#include "DirectoryRemover.h"

#include "ProtectedFolders.h"
#include "RealPath.h"
#include "shell/SystemHelpers.h"
#include "shell/UninstallLog.h"
#include "toolkit/win32/Win32Handles.h"

#include <cstdio>
#include <cwchar>

namespace {

const char* const kInstallKey = "Software\\LumFixora\\Install";
const wchar_t* const kInstallKeyWide = L"Software\\LumFixora\\Install";
const char* const kInstallPathValue = "Path";
const wchar_t* const kProductExe = L"Fixora.exe";
const DWORD kRegistryReadSize = 100;
// Candidates for a file moved aside: ".del", then ".del1" to ".del10".
const int kLastAsideNumber = 10;
const DWORD kAsideFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT;
// One listing buffer per depth of the walk, 64 KiB, aligned for the records' 64-bit fields.
const size_t kListingUnits = 8192;

bool IsDotEntry(const wchar_t* name, size_t length)
{
    return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

bool IsProductName(const wchar_t* name, size_t length)
{
    const size_t productLength = wcslen(kProductExe);
    return length == productLength &&
           CompareStringOrdinal(name, static_cast<int>(length), kProductExe, static_cast<int>(productLength), TRUE) == CSTR_EQUAL;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring WithoutFinalBackslash(std::wstring path)
{
    while (path.size() > 1 && path.back() == L'\\') path.pop_back();
    return path;
}

// "Path" in its own UTF-16 text. The narrow read of the ANSI code page would turn letters that
// the code page cannot spell into others, or with best-fit mapping into separators; it still
// decides, as it always has, whether there is a value and whether it fits its 100-byte buffer.
std::wstring ReadInstallPath()
{
    const std::string narrow = RegReadString(HKEY_CURRENT_USER, kInstallKey, kInstallPathValue, kRegistryReadSize, KEY_QUERY_VALUE);
    if (narrow.empty()) return std::wstring();
    wchar_t wide[kRegistryReadSize] = {};
    DWORD size = sizeof wide - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kInstallKeyWide, L"Path", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, wide, &size) == ERROR_SUCCESS)
        return wide;
    return AnsiToWide(narrow.c_str());
}

// Where the running program really is, or the empty text.
std::wstring RunningProgramPath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    const std::wstring path = FullVerbatimPath(std::wstring(buffer.data(), length));
    win32::UniqueFileHandle opened(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return opened ? FinalPathOf(opened.Get()) : std::wstring();
}

InstallFolderCheck Refused(InstallFolderCheck check, const char* reason)
{
    check.accepted = false;
    check.refusal = reason;
    return check;
}

}  // namespace

InstallFolderCheck DirectoryRemover::CheckInstallFolder(const std::wstring& value)
{
    InstallFolderCheck check;
    check.value = value;
    if (value.empty()) return Refused(check, "no installation folder is registered");
    if (!Exists(value)) return Refused(check, "the folder does not exist");

    // 1. The text: an absolute folder path that names no protected folder.
    const ProtectedFolders guarded = GatherProtectedFolders();
    if (IsProtectedFolder(value, guarded)) return Refused(check, "the path is not absolute, or names a protected folder");

    // 2. The real location, with every link in the parent path resolved, and the folder itself
    //    judged by its handle: a link in its place is not an installation of ours.
    const std::wstring real = RealLocationOf(FullVerbatimPath(value));
    if (real.empty()) return Refused(check, "the folder's real location cannot be found");
    check.realPath = PlainPath(real);
    bool canDelete = false;
    win32::UniqueFileHandle folder = OpenToJudge(real, canDelete);
    switch (JudgeEntry(folder.Get(), real)) {
    case EntryKind::Folder:
        break;
    case EntryKind::Link:
        return Refused(check, "the folder is a link");
    default:
        return Refused(check, "the folder cannot be opened as a folder");
    }
    if (IsProtectedFolder(check.realPath, guarded)) return Refused(check, "the folder's real location is a protected folder");

    // 3. It shows that it is the product's installation, in itself: "Fixora.exe" or the running
    //    program directly inside it. A folder further up proves nothing of what else it holds.
    const std::wstring product = real + L"\\" + kProductExe;
    const DWORD attributes = GetFileAttributesW(product.c_str());
    const bool holdsProduct = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    const std::wstring program = RunningProgramPath();
    const size_t programName = program.rfind(L'\\');
    const bool holdsProgram = programName != std::wstring::npos && SamePath(program.substr(0, programName), real);
    if (!holdsProduct && !holdsProgram)
        return Refused(check, "the folder holds neither Fixora.exe nor the running uninstaller");
    check.accepted = true;
    return check;
}

void DirectoryRemover::DeleteDirectoryTree(const char* folder)
{
    if (folder == nullptr) return;
    const std::wstring wide = AnsiToWide(folder);
    DeleteDirectoryTree(wide.c_str());
}

void DirectoryRemover::DeleteDirectoryTree(const wchar_t* folder)
{
    if (folder == nullptr) return;
    const std::wstring full = FullVerbatimPath(folder);
    if (full.empty()) return;
    // Links in the parent path are resolved once here; below, every folder is judged on its own.
    const std::wstring real = RealLocationOf(full);
    RemoveFolder(real.empty() ? WithoutFinalBackslash(full) : real);
}

void DirectoryRemover::RemoveFolder(const std::wstring& folder)
{
    // The top of a walk is judged by where its handle really is: a link in its place goes as a link.
    // Links are never followed, so the whole walk stays on this folder's volume.
    bool canDelete = false;
    win32::UniqueFileHandle pinned = OpenToJudge(folder, canDelete);
    const EntryKind kind = JudgeEntry(pinned.Get(), folder);
    m_volume = VolumeOf(pinned.Get());
    RemoveJudged(pinned, canDelete, kind, folder, 0);
}

void DirectoryRemover::RemoveJudged(win32::UniqueFileHandle& pinned, bool canDelete, EntryKind kind,
                                    const std::wstring& path, size_t depth)
{
    switch (kind) {
    case EntryKind::Link:
        pinned.Reset();
        RemoveFolderLink(path);
        return;
    case EntryKind::File:
        pinned.Reset();
        RemoveFile(path);
        return;
    case EntryKind::Unknown:
        // Missing, or nothing could be learnt of it: nothing inside is touched, and the
        // folder goes to the system for the next restart.
        pinned.Reset();
        ScheduleAtRestart(path + L"\\", MOVEFILE_DELAY_UNTIL_REBOOT);
        return;
    case EntryKind::Folder:
        break;
    }
    // 1. The entries, while the handle holds the folder.
    RemoveEntries(pinned.Get(), path, depth);
    // 2. The folder itself through the same handle, so that it is the very folder judged; or,
    //    when it still holds entries or is in use, at the next restart.
    const bool deleting = canDelete && DeleteThroughHandle(pinned.Get());
    pinned.Reset();
    if (deleting) {
        ++m_pass.foldersRemoved;
    } else {
        ScheduleAtRestart(path + L"\\", MOVEFILE_DELAY_UNTIL_REBOOT);
    }
}

void DirectoryRemover::RemoveEntries(HANDLE folder, const std::wstring& path, size_t depth)
{
    // Every entry, in the order the file system gives them, depth first. The listing comes from
    // the held handle, with each entry's identity: a sub-folder is entered only when the handle
    // opened on its name is the very object listed.
    if (m_listings.size() <= depth) m_listings.resize(depth + 1, std::vector<LONGLONG>(kListingUnits));
    LONGLONG* listing = m_listings[depth].data();
    std::wstring entry = path + L"\\";
    const size_t nameStart = entry.size();
    std::wstring product;
    FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, request, listing, kListingUnits * sizeof(LONGLONG))) {
        request = FileIdBothDirectoryInfo;
        const BYTE* at = reinterpret_cast<const BYTE*>(listing);
        for (;;) {
            const FILE_ID_BOTH_DIR_INFO* data = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const size_t length = data->FileNameLength / sizeof(wchar_t);
            if (!IsDotEntry(data->FileName, length)) {
                entry.resize(nameStart);
                entry.append(data->FileName, length);
                if ((data->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (data->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                    // Never entered: the link's target and its contents stay untouched.
                    RemoveFolderLink(entry);
                } else if (data->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    bool canDelete = false;
                    win32::UniqueFileHandle child = OpenToJudge(entry, canDelete);
                    const EntryKind kind = JudgeListedEntry(child.Get(), m_volume, data->FileId.QuadPart);
                    RemoveJudged(child, canDelete, kind, entry, depth + 1);
                } else if (depth == 0 && m_bKeepProductLast && IsProductName(data->FileName, length)) {
                    product = entry;
                } else {
                    RemoveFile(entry);
                }
            }
            if (data->NextEntryOffset == 0) break;
            at += data->NextEntryOffset;
        }
    }
    // The product's program goes last: a removal cut short leaves a folder that still shows it
    // is the product's installation, so that the next run may finish it.
    if (!product.empty()) RemoveFile(product);
}

void DirectoryRemover::RemoveFile(const std::wstring& file)
{
    if (DeleteFileW(file.c_str())) {
        ++m_pass.filesRemoved;
    } else {
        const DWORD error = GetLastError();
        m_failedFiles.push_back(PlainPath(file));
        UninstallLog::Write("removal: file \"%s\" not deleted, error %lu", LogText(m_failedFiles.back()).c_str(), error);
    }
}

void DirectoryRemover::RemoveFolderLink(const std::wstring& link)
{
    // Only through a handle that is the link itself: where the system opens the link's target
    // instead (as Wine does for Unix links), deleting it would reach outside. What cannot go
    // that way, the link and never its contents, is left for the next restart.
    bool canDelete = false;
    win32::UniqueFileHandle handle = OpenToJudge(link, canDelete);
    FILE_BASIC_INFO basic = {};
    const bool isLink = handle && GetFileInformationByHandleEx(handle.Get(), FileBasicInfo, &basic, sizeof basic) &&
                        (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (isLink && canDelete && DeleteThroughHandle(handle.Get())) {
        handle.Reset();
        ++m_pass.foldersRemoved;
        return;
    }
    handle.Reset();
    ScheduleAtRestart(link, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void DirectoryRemover::Pass(const std::wstring& folder)
{
    m_pass = RemovalPass();
    RemoveFolder(folder);
    m_report.passes.push_back(m_pass);
    UninstallLog::Write("removal: pass %u: %d files and %d folders removed", static_cast<unsigned>(m_report.passes.size()),
                        m_pass.filesRemoved, m_pass.foldersRemoved);
}

void DirectoryRemover::RemoveInstallDirectory()
{
    m_report = RemovalReport();
    // 1. Stop the product once more, without waiting for the tool.
    const bool stopping = StopRunningProduct();
    UninstallLog::Write("removal: stopping tool %s again", stopping ? "started" : "could not be started");

    // 2-4. The installation folder, once it has shown that it is the product's.
    m_report.folder = CheckInstallFolder(ReadInstallPath());
    const InstallFolderCheck& check = m_report.folder;
    if (check.accepted) {
        UninstallLog::Write("folder: \"Path\" value \"%s\", real path \"%s\": accepted", LogText(check.value).c_str(),
                            LogText(check.realPath).c_str());
    } else {
        UninstallLog::Write("folder: \"Path\" value \"%s\", real path \"%s\": refused, %s", LogText(check.value).c_str(),
                            LogText(check.realPath).c_str(), check.refusal.c_str());
    }
    if (!m_report.folder.accepted) return;
    const std::wstring folder = VerbatimPath(m_report.folder.realPath);
    m_bKeepProductLast = true;

    // 5-6. First pass.
    m_failedFiles.clear();
    Pass(folder);

    // 7. Second chance for what the first pass could not delete.
    const std::vector<std::wstring> failed = m_failedFiles;
    for (const std::wstring& file : failed) GiveSecondChance(file);
    UninstallLog::Write("removal: second chance for %u files: %d deleted, %u moved aside", static_cast<unsigned>(failed.size()),
                        m_report.deletedOnSecondChance, static_cast<unsigned>(m_report.movedAside.size()));

    // 8-9. Second pass removes the folders emptied by the moves.
    Pass(folder);
    m_failedFiles.clear();

    // 10-14. Leave the folder (the process may have started inside it), then two more passes.
    //        The system folder, not the temporary one: that is the user's to point anywhere, and
    //        nothing of a user's may lie on the search path of an administrator's process.
    wchar_t away[MAX_PATH] = {};
    const UINT awayLength = GetSystemDirectoryW(away, MAX_PATH);
    if (awayLength == 0 || awayLength >= MAX_PATH) away[0] = L'\0';
    SetCurrentDirectoryW(away);
    Pass(folder);
    Sleep(100);
    SetCurrentDirectoryW(away);
    Pass(folder);
    m_bKeepProductLast = false;
}

void DirectoryRemover::GiveSecondChance(const std::wstring& file)
{
    const std::wstring path = VerbatimPath(file);
    if (!Exists(path)) return;
    if (DeleteFileW(path.c_str())) {
        ++m_report.deletedOnSecondChance;
        return;
    }
    MoveAside(path);
}

void DirectoryRemover::MoveAside(const std::wstring& file)
{
    wchar_t temp[MAX_PATH] = {};
    const DWORD tempLength = GetTempPathW(MAX_PATH, temp);
    const size_t separator = file.find_last_of(L"\\/");
    const std::wstring base = separator == std::wstring::npos ? std::wstring() : file.substr(separator + 1);

    // Without the temporary folder the candidates would be relative to the current folder.
    if (tempLength > 0 && tempLength < MAX_PATH) {
        for (int n = 0; n <= kLastAsideNumber; ++n) {
            wchar_t candidate[kFormatBufferSize] = {};
            const int written = n == 0 ? FormatWideBounded(candidate, L"%s%s.del", temp, base.c_str())
                                       : FormatWideBounded(candidate, L"%s%s.del%d", temp, base.c_str(), n);
            // A candidate that does not fit its buffer: the later ones are longer still.
            if (written < 0) break;
            if (Exists(candidate) && !DeleteFileW(candidate)) continue;
            if (_wrename(file.c_str(), candidate) == 0) {
                m_report.movedAside.push_back(MovedAsideFile{PlainPath(file), candidate});
                UninstallLog::Write("removal: file \"%s\" moved aside as \"%s\"", LogText(m_report.movedAside.back().from).c_str(),
                                    LogText(candidate).c_str());
                ScheduleAtRestart(candidate, kAsideFlags);
                return;
            }
            // Held open without sharing: it moves under no name.
            break;
        }
    }
    // Neither deleted nor moved aside: the system deletes it where it is at the next restart.
    ScheduleAtRestart(file, kAsideFlags);
}

void DirectoryRemover::ScheduleAtRestart(const std::wstring& path, DWORD flags)
{
    // Handed to the system and not looked at again: without the rights to ask, nothing more
    // can be done for this path.
    MoveFileExW(path.c_str(), nullptr, flags);
    m_report.scheduledAtRestart.push_back(PlainPath(path));
    UninstallLog::Write("removal: \"%s\" scheduled for deletion at restart", LogText(m_report.scheduledAtRestart.back()).c_str());
}
