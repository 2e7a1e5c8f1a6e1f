// Verbatim paths, the real location of folders and files, and the entries held by their handles
// that checks judge, walks are made of and the log is written in.
#include "base/RealPath.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const wchar_t kVerbatim[] = L"\\\\?\\";
const wchar_t kVerbatimUnc[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

}  // namespace

std::wstring VerbatimPath(const std::wstring& absolute)
{
    if (StartsWith(absolute, kVerbatim)) return absolute;
    if (absolute.size() >= 2 && absolute[0] == L'\\' && absolute[1] == L'\\') return kVerbatimUnc + absolute.substr(2);
    return kVerbatim + absolute;
}

std::wstring PlainPath(const std::wstring& path)
{
    if (StartsWith(path, kVerbatimUnc)) return L"\\\\" + path.substr(wcslen(kVerbatimUnc));
    if (StartsWith(path, kVerbatim)) return path.substr(wcslen(kVerbatim));
    return path;
}

std::wstring FullVerbatimPath(const std::wstring& path)
{
    if (path.empty()) return std::wstring();
    if (StartsWith(path, kVerbatim)) return path;
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::wstring();
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), needed + 1, buffer.data(), nullptr);
    if (length == 0 || length > needed) return std::wstring();
    return VerbatimPath(std::wstring(buffer.data(), length));
}

bool DeleteThroughHandle(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

std::wstring FinalPathOf(HANDLE handle)
{
    wchar_t small[MAX_PATH];
    DWORD length = GetFinalPathNameByHandleW(handle, small, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::wstring();
    if (length < MAX_PATH) return std::wstring(small, length);
    std::vector<wchar_t> buffer(length + 1, L'\0');
    DWORD written =
        GetFinalPathNameByHandleW(handle, buffer.data(), length + 1, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (written == 0 || written > length) return std::wstring();
    return std::wstring(buffer.data(), written);
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                                        static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder)
{
    if (path.size() < folder.size()) return false;
    if (!SamePath(path.substr(0, folder.size()), folder)) return false;
    return path.size() == folder.size() || path[folder.size()] == L'\\' || (!folder.empty() && folder.back() == L'\\');
}

namespace {

// Classes of the system's own queries that its public headers do not all name.
const OBJECT_INFORMATION_CLASS kObjectNameInformation = static_cast<OBJECT_INFORMATION_CLASS>(1);
const FILE_INFORMATION_CLASS kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
const FILE_INFORMATION_CLASS kFileRenameInformation = static_cast<FILE_INFORMATION_CLASS>(10);
const NTSTATUS kStatusSharingViolation = static_cast<NTSTATUS>(0xC0000043L);
const NTSTATUS kStatusObjectNameCollision = static_cast<NTSTATUS>(0xC0000035L);
const NTSTATUS kStatusFileIsADirectory = static_cast<NTSTATUS>(0xC00000BAL);
const NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005L);
const NTSTATUS kStatusInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
const NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023L);

// Attributes and file identity of an open handle. The identity is the file's own index, which
// is what a folder's listing reports for its entries; the queries that add the volume's serial
// number ask the system's volume service on every call (slow under Wine, and read as 0 there
// at times).
struct Identity {
    DWORD attributes = 0;
    LONGLONG id = 0;
};

bool IdentityOf(HANDLE handle, Identity& identity)
{
    FILE_BASIC_INFO basic = {};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return false;
    IO_STATUS_BLOCK io = {};
    LARGE_INTEGER index = {};
    if (NtQueryInformationFile(handle, &io, &index, sizeof index, kFileInternalInformation) < 0) return false;
    identity.attributes = basic.FileAttributes;
    identity.id = index.QuadPart;
    return true;
}

EntryKind KindOf(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
}

// One open relative to `folder`, never following a link in `name` where the system can tell.
// `disposition` is FILE_OPEN, or FILE_CREATE for a new file where there is none.
HANDLE OpenRelative(HANDLE folder, const wchar_t* name, size_t length, ACCESS_MASK access, ULONG share, ULONG options,
                    NTSTATUS& status, ULONG disposition = FILE_OPEN)
{
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name);
    text.Length = text.MaximumLength = static_cast<USHORT>(length * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io = {};
    HANDLE handle = INVALID_HANDLE_VALUE;
    status = NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, share, disposition,
                          options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    return status >= 0 ? handle : INVALID_HANDLE_VALUE;
}

// The opens of a folder to judge it: no FILE_SHARE_DELETE while it can be deleted through the
// handle, so that nobody renames or replaces it meanwhile; where another program holds it
// without sharing its deletion, shared in full to look at it and list it.
const ACCESS_MASK kFolderLook = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES;
const ULONG kShareButDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;
const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenByPath(const std::wstring& verbatimPath, DWORD access, DWORD share)
{
    return CreateFileW(verbatimPath.c_str(), access | SYNCHRONIZE, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

std::wstring ObjectPathOf(HANDLE handle)
{
    // The name comes after its UNICODE_STRING header; a first buffer that fits most paths, then
    // one of the size the system asks for.
    ULONG size = 1024;
    std::vector<LONGLONG> buffer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        buffer.assign(size / sizeof(LONGLONG) + 1, 0);
        ULONG needed = 0;
        const NTSTATUS status = NtQueryObject(handle, kObjectNameInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size() * sizeof(LONGLONG)), &needed);
        if (status >= 0) {
            const UNICODE_STRING* name = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
            return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
        }
        if (status != kStatusBufferOverflow && status != kStatusInfoLengthMismatch && status != kStatusBufferTooSmall)
            break;
        if (needed <= size) needed = 65536 + sizeof(UNICODE_STRING);
        size = needed;
    }
    return std::wstring();
}

// Whether two handles are open on the same object, at the same place.
bool IsSameObject(HANDLE a, HANDLE b)
{
    Identity first;
    Identity second;
    if (!IdentityOf(a, first) || !IdentityOf(b, second) || first.id != second.id) return false;
    const std::wstring place = ObjectPathOf(a);
    return !place.empty() && SamePath(place, ObjectPathOf(b));
}

bool HasDeleteAccess(HANDLE handle)
{
    PUBLIC_OBJECT_BASIC_INFORMATION basic = {};
    return NtQueryObject(handle, ObjectBasicInformation, &basic, sizeof basic, nullptr) >= 0 &&
           (basic.GrantedAccess & DELETE) != 0;
}

EntryKind JudgeByPath(HANDLE handle, const std::wstring& expected)
{
    Identity identity;
    if (handle == INVALID_HANDLE_VALUE || !IdentityOf(handle, identity)) return EntryKind::Unknown;
    if (KindOf(identity.attributes) == EntryKind::Link) return EntryKind::Link;
    // Where links are followed in spite of the flag, the real location gives them away.
    const std::wstring real = FinalPathOf(handle);
    if (real.empty()) return EntryKind::Unknown;
    if (!SamePath(real, expected)) return EntryKind::Link;
    return KindOf(identity.attributes);
}

}  // namespace

bool SameObjectPath(const std::wstring& at, const std::wstring& expectedObject)
{
    // Wine reports a name that ends in dots without them, and one that ends in spaces without
    // them where it is the last.
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        const size_t iEnd = std::min(at.find(L'\\', i), at.size());
        const size_t jEnd = std::min(expectedObject.find(L'\\', j), expectedObject.size());
        size_t iLast = iEnd;
        size_t jLast = jEnd;
        while (iLast > i && (at[iLast - 1] == L'.' || at[iLast - 1] == L' ')) --iLast;
        while (jLast > j && (expectedObject[jLast - 1] == L'.' || expectedObject[jLast - 1] == L' ')) --jLast;
        if (CompareStringOrdinal(at.c_str() + i, static_cast<int>(iLast - i), expectedObject.c_str() + j,
                                 static_cast<int>(jLast - j), TRUE) != CSTR_EQUAL)
            return false;
        if (iEnd == at.size() || jEnd == expectedObject.size())
            return iEnd == at.size() && jEnd == expectedObject.size();
        i = iEnd + 1;
        j = jEnd + 1;
    }
}

win32::UniqueFileHandle OpenNotFollowing(const std::wstring& verbatimPath, DWORD access, DWORD share)
{
    return win32::UniqueFileHandle(OpenByPath(verbatimPath, access, share));
}

Renamed RenameThroughHandles(HANDLE entry, HANDLE folder, const std::wstring& name)
{
    // The native form: Win32's resolves a relative name against the current folder on some
    // systems instead of against the folder's handle. Not every system's headers declare it.
    using SetInformationFile = NTSTATUS(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FILE_INFORMATION_CLASS);
    static const SetInformationFile setInformation = reinterpret_cast<SetInformationFile>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetInformationFile")));
    if (setInformation == nullptr || name.empty()) return Renamed::Failed;
    const size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = folder;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, name.data(), nameBytes);
    IO_STATUS_BLOCK io = {};
    const NTSTATUS status =
        setInformation(entry, &io, rename, static_cast<ULONG>(buffer.size()), kFileRenameInformation);
    if (status >= 0) return Renamed::Done;
    return status == kStatusObjectNameCollision ? Renamed::NameTaken : Renamed::Failed;
}

win32::UniqueFileHandle OpenToFollow(const std::wstring& verbatimPath)
{
    return win32::UniqueFileHandle(CreateFileW(verbatimPath.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::wstring RealLocationFollowing(const std::wstring& verbatimPath)
{
    const win32::UniqueFileHandle opened = OpenToFollow(verbatimPath);
    return opened ? FinalPathOf(opened.Get()) : std::wstring();
}

std::wstring RealLocationOf(const std::wstring& verbatimPath)
{
    std::wstring path = verbatimPath;
    while (path.size() > wcslen(kVerbatim) && path.back() == L'\\') path.pop_back();
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos || slash < wcslen(kVerbatim)) return std::wstring();
    const std::wstring name = path.substr(slash + 1);
    std::wstring parent = path.substr(0, slash);
    // The root of a drive opens only with its backslash.
    if (parent.size() == wcslen(kVerbatim) + 2 && parent.back() == L':') parent += L'\\';
    std::wstring real = RealLocationFollowing(parent);
    if (real.empty() || name.empty()) return std::wstring();
    if (real.back() != L'\\') real += L'\\';
    return real + name;
}

HeldEntry HeldEntry::Open(const std::wstring& verbatimPath)
{
    HeldEntry entry;
    entry.m_path = verbatimPath;
    entry.m_handle.Reset(OpenByPath(verbatimPath, kFolderLook | DELETE, kShareButDelete));
    entry.m_bCanDelete = entry.m_handle.IsValid();
    if (!entry.m_bCanDelete && GetLastError() == ERROR_SHARING_VIOLATION)
        entry.m_handle.Reset(OpenByPath(verbatimPath, kFolderLook, kShareAll));
    entry.m_error = entry.m_handle ? ERROR_SUCCESS : GetLastError();
    entry.m_kind = JudgeByPath(entry.m_handle.Get(), verbatimPath);
    return entry;
}

HeldEntry HeldEntry::OpenTop(const std::wstring& path)
{
    std::wstring full = FullVerbatimPath(path);
    if (full.empty()) return HeldEntry();
    std::wstring real = RealLocationOf(full);
    if (real.empty()) {
        while (full.size() > wcslen(kVerbatim) && full.back() == L'\\') full.pop_back();
        real = full;
    }
    return Open(real);
}

HeldEntry HeldEntry::OpenFile(const std::wstring& verbatimPath)
{
    // One handle for the judgement, the deletion and the move: the file itself, never what a link
    // in its place leads to.
    HeldEntry entry;
    entry.m_path = verbatimPath;
    entry.m_handle.Reset(CreateFileW(verbatimPath.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    entry.m_bCanDelete = entry.m_handle.IsValid();
    entry.m_error = entry.m_handle ? ERROR_SUCCESS : GetLastError();
    entry.m_kind = JudgeByPath(entry.m_handle.Get(), verbatimPath);
    return entry;
}

std::wstring HeldEntry::ObjectPath() const
{
    return ObjectPathOf(m_handle.Get());
}

bool HeldEntry::IsAt(const std::wstring& expectedObject) const
{
    if (!m_handle) return false;
    const std::wstring place = ObjectPathOf(m_handle.Get());
    return !place.empty() && SameObjectPath(place, expectedObject);
}

bool HeldEntry::IsLinkItself() const
{
    FILE_BASIC_INFO basic = {};
    return m_handle && GetFileInformationByHandleEx(m_handle.Get(), FileBasicInfo, &basic, sizeof basic) &&
           (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

DWORD HeldEntry::LinkCount() const
{
    FILE_STANDARD_INFO standard = {};
    if (!m_handle || !GetFileInformationByHandleEx(m_handle.Get(), FileStandardInfo, &standard, sizeof standard))
        return 0;
    return standard.NumberOfLinks;
}

EntryKind HeldEntry::JudgeAsListed(const std::wstring& expectedObject, LONGLONG listedId, std::wstring* at) const
{
    Identity identity;
    if (!m_handle || !IdentityOf(m_handle.Get(), identity)) return EntryKind::Unknown;
    if (KindOf(identity.attributes) == EntryKind::Link) return EntryKind::Link;
    if (identity.id != listedId) return EntryKind::Link;
    std::wstring place = ObjectPathOf(m_handle.Get());
    if (place.empty()) return EntryKind::Unknown;
    if (!SameObjectPath(place, expectedObject)) return EntryKind::Link;
    if (at != nullptr) at->swap(place);
    return KindOf(identity.attributes);
}

HeldEntry HeldEntry::OpenChildFile(const wchar_t* name, size_t length, bool alsoRead) const
{
    // Shared as DeleteFile shares it: only a program holding the file without sharing its
    // deletion keeps it from going.
    HeldEntry child;
    child.m_path.assign(m_path).append(1, L'\\').append(name, length);
    NTSTATUS status = 0;
    const ACCESS_MASK access = alsoRead ? DELETE | FILE_READ_ATTRIBUTES | FILE_READ_DATA : DELETE;
    child.m_handle.Reset(
        OpenRelative(m_handle.Get(), name, length, access, kShareAll, FILE_NON_DIRECTORY_FILE, status));
    child.m_bCanDelete = child.m_handle.IsValid();
    child.m_bIsAFolder = status == kStatusFileIsADirectory;
    child.m_error = child.m_handle ? ERROR_SUCCESS : RtlNtStatusToDosError(status);
    return child;
}

HeldEntry HeldEntry::OpenPlainFile(const wchar_t* name, ACCESS_MASK access, ULONG share, bool create) const
{
    HeldEntry file;
    const size_t length = wcslen(name);
    file.m_path.assign(m_path).append(1, L'\\').append(name, length);
    NTSTATUS status = 0;
    file.m_handle.Reset(OpenRelative(m_handle.Get(), name, length, access | FILE_READ_ATTRIBUTES, share,
                                     FILE_NON_DIRECTORY_FILE, status, create ? FILE_CREATE : FILE_OPEN));
    file.m_bIsAFolder = status == kStatusFileIsADirectory;
    if (!file.m_handle) {
        file.m_kind = file.m_bIsAFolder ? EntryKind::Folder : EntryKind::Unknown;
        file.m_error = RtlNtStatusToDosError(status);
        return file;
    }
    file.m_bCanDelete = (access & DELETE) != 0;
    // 1. No link: a link opened as the link shows as one, and one followed in spite of the flag
    //    (as Wine does) leads elsewhere than its place here. 2. One name. 3. At its place.
    std::wstring place = ObjectPathOf(m_handle.Get());
    if (!place.empty() && place.back() != L'\\') place += L'\\';
    Identity identity;
    file.m_kind = IdentityOf(file.m_handle.Get(), identity) ? KindOf(identity.attributes) : EntryKind::Unknown;
    if (file.m_kind == EntryKind::File && (file.LinkCount() != 1 || place.size() < 2 || !file.IsAt(place + name)))
        file.m_kind = EntryKind::Link;
    if (file.m_kind != EntryKind::File) file.m_handle.Reset();
    return file;
}

HeldEntry HeldEntry::OpenChildFolder(const wchar_t* name, size_t length) const
{
    HeldEntry child;
    child.m_path.assign(m_path).append(1, L'\\').append(name, length);
    NTSTATUS status = 0;
    const HANDLE folder = m_handle.Get();
    child.m_handle.Reset(
        OpenRelative(folder, name, length, kFolderLook | DELETE, kShareButDelete, FILE_OPEN_FOR_BACKUP_INTENT, status));
    child.m_bCanDelete = child.m_handle.IsValid();
    if (!child.m_handle && status == kStatusSharingViolation)
        child.m_handle.Reset(
            OpenRelative(folder, name, length, kFolderLook, kShareAll, FILE_OPEN_FOR_BACKUP_INTENT, status));
    // Held by a program that shares nothing: it can still be judged, though not listed.
    if (!child.m_handle && status == kStatusSharingViolation)
        child.m_handle.Reset(
            OpenRelative(folder, name, length, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN_FOR_BACKUP_INTENT, status));
    child.m_error = child.m_handle ? ERROR_SUCCESS : RtlNtStatusToDosError(status);
    return child;
}

bool HeldEntry::HoldsFile(const wchar_t* name) const
{
    NTSTATUS status = 0;
    const win32::UniqueFileHandle file(OpenRelative(m_handle.Get(), name, wcslen(name), FILE_READ_ATTRIBUTES, kShareAll,
                                                    FILE_NON_DIRECTORY_FILE, status));
    Identity identity;
    return file && IdentityOf(file.Get(), identity) && KindOf(identity.attributes) == EntryKind::File;
}

bool HeldEntry::ListChunk(std::vector<LONGLONG>& buffer, bool restart) const
{
    // 64 KiB, aligned for the records' 64-bit fields.
    const size_t kListingUnits = 8192;
    if (buffer.size() < kListingUnits) buffer.resize(kListingUnits);
    return GetFileInformationByHandleEx(m_handle.Get(),
                                        restart ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo,
                                        buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(LONGLONG))) != FALSE;
}

bool HeldEntry::IsDotEntry(const wchar_t* name, size_t length)
{
    return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

bool HeldEntry::IsStillAtItsPlace()
{
    if (!m_handle) return false;
    const bool canDelete = HasDeleteAccess(m_handle.Get());
    HeldEntry again;
    if (canDelete) {
        again.m_handle.Reset(OpenByPath(m_path, FILE_READ_ATTRIBUTES, kShareAll));
    } else {
        again = Open(m_path);
    }
    if (JudgeByPath(again.m_handle.Get(), m_path) != EntryKind::Folder ||
        !IsSameObject(again.m_handle.Get(), m_handle.Get())) {
        m_handle.Reset();
        return false;
    }
    if (!canDelete && again.m_bCanDelete) m_handle = std::move(again.m_handle);
    m_bCanDelete = HasDeleteAccess(m_handle.Get());
    return true;
}
