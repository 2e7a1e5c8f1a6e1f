// Verbatim paths and the real location of folders and files, judged through open handles, and
// the opens relative to a folder handle that the walk of a tree is made of.
#include "uninstall/RealPath.h"

#include <winternl.h>

#include <algorithm>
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

win32::UniqueFileHandle OpenToJudge(const std::wstring& verbatimPath, bool& canDelete)
{
    // No FILE_SHARE_DELETE: while we hold it, the entry cannot be renamed or replaced under us.
    const DWORD look = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    win32::UniqueFileHandle handle(CreateFileW(verbatimPath.c_str(), look | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, flags, nullptr));
    canDelete = handle.IsValid();
    if (!canDelete && GetLastError() == ERROR_SHARING_VIOLATION)
        handle.Reset(CreateFileW(verbatimPath.c_str(), look, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, flags, nullptr));
    return handle;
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
const NTSTATUS kStatusSharingViolation = static_cast<NTSTATUS>(0xC0000043L);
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
HANDLE OpenRelative(HANDLE folder, const wchar_t* name, size_t length, ACCESS_MASK access, ULONG share, ULONG options,
                    NTSTATUS& status)
{
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name);
    text.Length = text.MaximumLength = static_cast<USHORT>(length * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io = {};
    HANDLE handle = INVALID_HANDLE_VALUE;
    status = NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, share, FILE_OPEN,
                          options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    return status >= 0 ? handle : INVALID_HANDLE_VALUE;
}

}  // namespace

EntryKind JudgeEntry(HANDLE handle, const std::wstring& expected)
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

EntryKind JudgeListedEntry(HANDLE handle, const std::wstring& expectedObject, LONGLONG listedId, std::wstring* at)
{
    Identity identity;
    if (handle == INVALID_HANDLE_VALUE || !IdentityOf(handle, identity)) return EntryKind::Unknown;
    if (KindOf(identity.attributes) == EntryKind::Link) return EntryKind::Link;
    if (identity.id != listedId) return EntryKind::Link;
    std::wstring place = ObjectPathOf(handle);
    if (place.empty()) return EntryKind::Unknown;
    if (!SameObjectPath(place, expectedObject)) return EntryKind::Link;
    if (at != nullptr) at->swap(place);
    return KindOf(identity.attributes);
}

win32::UniqueFileHandle OpenFileEntry(HANDLE folder, const wchar_t* name, size_t length, DWORD& error)
{
    // Shared as DeleteFile shares it: only a program holding the file without sharing its
    // deletion keeps it from going.
    NTSTATUS status = 0;
    win32::UniqueFileHandle file(OpenRelative(folder, name, length, DELETE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              FILE_NON_DIRECTORY_FILE, status));
    error = file ? ERROR_SUCCESS : status == kStatusFileIsADirectory ? kEntryIsAFolder : RtlNtStatusToDosError(status);
    return file;
}

win32::UniqueFileHandle OpenFolderEntry(HANDLE folder, const wchar_t* name, size_t length, bool& canDelete,
                                        DWORD& error)
{
    // As OpenToJudge: no FILE_SHARE_DELETE while it can be deleted through the handle, so that
    // nobody renames or replaces it meanwhile.
    const ACCESS_MASK list = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES;
    const ULONG all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    NTSTATUS status = 0;
    win32::UniqueFileHandle handle(OpenRelative(folder, name, length, list | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                FILE_OPEN_FOR_BACKUP_INTENT, status));
    canDelete = handle.IsValid();
    if (!handle && status == kStatusSharingViolation)
        handle.Reset(OpenRelative(folder, name, length, list, all, FILE_OPEN_FOR_BACKUP_INTENT, status));
    // Held by a program that shares nothing: it can still be judged, though not listed.
    if (!handle && status == kStatusSharingViolation)
        handle.Reset(
            OpenRelative(folder, name, length, FILE_READ_ATTRIBUTES, all, FILE_OPEN_FOR_BACKUP_INTENT, status));
    error = handle ? ERROR_SUCCESS : RtlNtStatusToDosError(status);
    return handle;
}

win32::UniqueFileHandle OpenToLook(const std::wstring& verbatimPath)
{
    return win32::UniqueFileHandle(CreateFileW(verbatimPath.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                               nullptr));
}

win32::UniqueFileHandle OpenToFollow(const std::wstring& verbatimPath)
{
    return win32::UniqueFileHandle(CreateFileW(verbatimPath.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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

bool SameObjectPath(const std::wstring& at, const std::wstring& expectedObject)
{
    // Name by name, each without its trailing dots and spaces: Wine reports a name that ends in
    // dots without them, and one that ends in spaces without them where it is the last.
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

bool IsObjectAt(HANDLE handle, const std::wstring& expectedObject)
{
    const std::wstring place = ObjectPathOf(handle);
    return !place.empty() && SameObjectPath(place, expectedObject);
}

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
    win32::UniqueFileHandle opened = OpenToFollow(parent);
    if (!opened) return std::wstring();
    std::wstring real = FinalPathOf(opened.Get());
    if (real.empty() || name.empty()) return std::wstring();
    if (real.back() != L'\\') real += L'\\';
    return real + name;
}

HeldTop HoldTreeTop(const std::wstring& path)
{
    HeldTop top;
    std::wstring full = FullVerbatimPath(path);
    if (full.empty()) return top;
    top.path = RealLocationOf(full);
    if (top.path.empty()) {
        while (full.size() > wcslen(kVerbatim) && full.back() == L'\\') full.pop_back();
        top.path = full;
    }
    top.handle = OpenToJudge(top.path, top.canDelete);
    top.kind = JudgeEntry(top.handle.Get(), top.path);
    return top;
}
