// Verbatim paths and the real location of folders and files, judged through open handles.
// The file identity query of Windows 8 is declared here as well: where it is missing (Windows 7)
// the call fails at run time and the older query answers instead.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0602
#include "RealPath.h"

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
    if (absolute.size() >= 2 && absolute[0] == L'\\' && absolute[1] == L'\\')
        return kVerbatimUnc + absolute.substr(2);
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
    DWORD written = GetFinalPathNameByHandleW(handle, buffer.data(), length + 1, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (written == 0 || written > length) return std::wstring();
    return std::wstring(buffer.data(), written);
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() &&
           CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder)
{
    if (path.size() < folder.size()) return false;
    if (!SamePath(path.substr(0, folder.size()), folder)) return false;
    return path.size() == folder.size() || path[folder.size()] == L'\\' || (!folder.empty() && folder.back() == L'\\');
}

namespace {

// Attributes, volume and file identity of an open handle. The identity query answers from the
// file itself; the classic GetFileInformationByHandle also asks for the volume's label and serial
// number, which costs a round trip to the system's volume service on every call.
struct Identity {
    DWORD attributes = 0;
    ULONGLONG volume = 0;
    LONGLONG id = 0;
};

bool IdentityOf(HANDLE handle, Identity& identity)
{
    FILE_BASIC_INFO basic = {};
    FILE_ID_INFO ids = {};
    if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
        GetFileInformationByHandleEx(handle, FileIdInfo, &ids, sizeof ids)) {
        identity.attributes = basic.FileAttributes;
        identity.volume = ids.VolumeSerialNumber;
        // The listing carries 64-bit identities: the low half of the 128-bit one.
        memcpy(&identity.id, ids.FileId.Identifier, sizeof identity.id);
        return true;
    }
    // Systems without the identity query (before Windows 8).
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!GetFileInformationByHandle(handle, &information)) return false;
    identity.attributes = information.dwFileAttributes;
    identity.volume = information.dwVolumeSerialNumber;
    identity.id = (static_cast<LONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return true;
}

EntryKind KindOf(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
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

EntryKind JudgeListedEntry(HANDLE handle, ULONGLONG volume, LONGLONG listedId)
{
    Identity identity;
    if (handle == INVALID_HANDLE_VALUE || !IdentityOf(handle, identity)) return EntryKind::Unknown;
    if (KindOf(identity.attributes) == EntryKind::Link) return EntryKind::Link;
    if (identity.volume != volume || identity.id != listedId) return EntryKind::Link;
    return KindOf(identity.attributes);
}

ULONGLONG VolumeOf(HANDLE handle)
{
    Identity identity;
    return IdentityOf(handle, identity) ? identity.volume : 0;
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
    win32::UniqueFileHandle opened(CreateFileW(parent.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened) return std::wstring();
    std::wstring real = FinalPathOf(opened.Get());
    if (real.empty() || name.empty()) return std::wstring();
    if (real.back() != L'\\') real += L'\\';
    return real + name;
}
