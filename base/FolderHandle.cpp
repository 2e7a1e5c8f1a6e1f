// Opens relative to a held folder through the native interface, which opens a name against a
// folder's handle and can be told not to follow a link.
#include "base/FolderHandle.h"

#include <winternl.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

const ULONG kOpenReparsePoint = 0x00200000;  // FILE_OPEN_REPARSE_POINT
const int kObjectNameInformation = 1;
const int kFileRenameInformation = 10;
const LONG kStatusObjectNameNotFound = static_cast<LONG>(0xC0000034);
const LONG kStatusSharingViolation = static_cast<LONG>(0xC0000043);
const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using NtCreateFileFn = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, LARGE_INTEGER*, ULONG,
                                    ULONG, ULONG, ULONG, void*, ULONG);
using NtQueryObjectFn = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
using NtSetInformationFileFn = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);

// ntdll is in every process before any code of ours: naming it loads nothing.
template <typename Fn>
Fn NativeEntry(const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name)));
}

// Where the system says the handle is, in its own form ("\??\C:\..." under Wine,
// "\Device\HarddiskVolume1\..." on Windows); empty when it cannot tell.
std::wstring ObjectNameOf(HANDLE handle)
{
    static const NtQueryObjectFn query = NativeEntry<NtQueryObjectFn>("NtQueryObject");
    if (query == nullptr) return std::wstring();
    std::vector<LONGLONG> buffer(65536 / sizeof(LONGLONG), 0);
    ULONG needed = 0;
    if (query(handle, kObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size() * sizeof(LONGLONG)),
              &needed) < 0)
        return std::wstring();
    const UNICODE_STRING* name = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && a.size() < 0x7FFFFFFF &&
           ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

bool IsPlainFolder(HANDLE handle)
{
    FILE_BASIC_INFO basic = {};
    if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return false;
    return (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

bool FolderHandle::Open(const std::wstring& folder)
{
    Close();
    if (folder.size() < 3 || folder[1] != L':' || folder.back() != L'\\') return false;
    const std::wstring verbatim = L"\\\\?\\" + folder;
    win32::UniqueFileHandle held(::CreateFileW(
        verbatim.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!held || !IsPlainFolder(held.Get())) return false;
    // Where links are followed in spite of the flag, the real location gives them away.
    wchar_t real[MAX_PATH + 8] = {};
    const DWORD length = ::GetFinalPathNameByHandleW(held.Get(), real, MAX_PATH + 8, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= MAX_PATH + 8) return false;
    std::wstring at(real, length);
    if (at.back() != L'\\') at += L'\\';
    if (!SameName(at, verbatim)) return false;
    m_object = ObjectNameOf(held.Get());
    if (m_object.empty()) return false;
    if (m_object.back() != L'\\') m_object += L'\\';
    m_hFolder = std::move(held);
    return true;
}

void FolderHandle::Close()
{
    m_hFolder.Reset();
    m_object.clear();
}

FolderHandle::Found FolderHandle::OpenFile(const wchar_t* name, ACCESS_MASK access, ULONG share,
                                           Disposition disposition, win32::UniqueFileHandle& file) const
{
    file.Reset();
    static const NtCreateFileFn create = NativeEntry<NtCreateFileFn>("NtCreateFile");
    if (!m_hFolder || create == nullptr || name == nullptr) return Found::Refused;
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name);
    text.Length = text.MaximumLength = static_cast<USHORT>(std::wcslen(name) * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, m_hFolder.Get(), nullptr);
    IO_STATUS_BLOCK io = {};
    HANDLE opened = INVALID_HANDLE_VALUE;
    const LONG status = create(&opened, access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &io, nullptr,
                               FILE_ATTRIBUTE_NORMAL, share, disposition == Disposition::New ? FILE_CREATE : FILE_OPEN,
                               FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | kOpenReparsePoint, nullptr, 0);
    if (status == kStatusObjectNameNotFound) return Found::Missing;
    if (status == kStatusSharingViolation) return Found::Busy;
    if (status < 0) return Found::Refused;
    win32::UniqueFileHandle candidate(opened);
    // 1. No link: a link opened as the link shows as one, and one followed in spite of the flag
    //    (as Wine does) leads elsewhere than its place here.
    FILE_BASIC_INFO basic = {};
    FILE_STANDARD_INFO standard = {};
    if (!::GetFileInformationByHandleEx(candidate.Get(), FileBasicInfo, &basic, sizeof basic) ||
        !::GetFileInformationByHandleEx(candidate.Get(), FileStandardInfo, &standard, sizeof standard))
        return Found::Refused;
    if ((basic.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) || standard.Directory)
        return Found::Refused;
    // 2. One name: a hard link would carry our lines into another file.
    if (standard.NumberOfLinks != 1) return Found::Refused;
    // 3. At its place.
    if (!SameName(ObjectNameOf(candidate.Get()), m_object + name)) return Found::Refused;
    file = std::move(candidate);
    return Found::Plain;
}

bool FolderHandle::Rename(HANDLE file, const wchar_t* name) const
{
    // The native form: Win32's resolves a relative name against the current folder on some
    // systems instead of against the folder's handle.
    static const NtSetInformationFileFn setInformation = NativeEntry<NtSetInformationFileFn>("NtSetInformationFile");
    if (!m_hFolder || setInformation == nullptr || name == nullptr) return false;
    const size_t nameBytes = std::wcslen(name) * sizeof(wchar_t);
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = m_hFolder.Get();
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, name, nameBytes);
    IO_STATUS_BLOCK io = {};
    return setInformation(file, &io, rename, static_cast<ULONG>(buffer.size()), kFileRenameInformation) >= 0;
}

bool FolderHandle::Delete(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}
