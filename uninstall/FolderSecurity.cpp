// Who may change a folder, from the owner and the DACL the system reports through its handle.
#include "uninstall/FolderSecurity.h"

#include "base/RealPath.h"
#include "base/Win32Handles.h"

#include <aclapi.h>
#include <sddl.h>

#include <cwchar>

namespace {

const wchar_t kVerbatim[] = L"\\\\?\\";
const wchar_t kVerbatimUnc[] = L"\\\\?\\UNC\\";
const wchar_t* const kTrustedInstaller = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// Rights that change a folder or what it holds: add a file or a folder, delete entries, delete or
// rename the folder, change its security. FILE_ADD_FILE and FILE_ADD_SUBDIRECTORY are the folder
// forms of FILE_WRITE_DATA and FILE_APPEND_DATA.
const ACCESS_MASK kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                  WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED;
// Of those, what users may hold at a volume root without taking over a name on a path.
const ACCESS_MASK kHarmlessAtRoot = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | DELETE | GENERIC_WRITE;

std::vector<BYTE> SidCopy(PSID sid)
{
    const DWORD length = GetLengthSid(sid);
    std::vector<BYTE> copy(length);
    ::CopySid(length, copy.data(), sid);
    return copy;
}

void AddWellKnown(std::vector<std::vector<BYTE>>& sids, WELL_KNOWN_SID_TYPE type)
{
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof sid;
    if (CreateWellKnownSid(type, nullptr, sid, &size)) sids.push_back(SidCopy(sid));
}

// The descriptor with owner and DACL of an open handle, freed with LocalFree.
struct Descriptor {
    PSECURITY_DESCRIPTOR data = nullptr;
    explicit Descriptor(HANDLE handle)
    {
        if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &data) != ERROR_SUCCESS)
            data = nullptr;
    }
    ~Descriptor()
    {
        if (data) LocalFree(data);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

win32::UniqueFileHandle OpenToRead(const std::wstring& verbatimPath)
{
    return win32::UniqueFileHandle(CreateFileW(verbatimPath.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                               nullptr));
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

}  // namespace

FolderSecurity::FolderSecurity()
{
    AddWellKnown(m_administrators, WinLocalSystemSid);
    AddWellKnown(m_administrators, WinBuiltinAdministratorsSid);
    PSID trustedInstaller = nullptr;
    if (ConvertStringSidToSidW(kTrustedInstaller, &trustedInstaller)) {
        m_administrators.push_back(SidCopy(trustedInstaller));
        LocalFree(trustedInstaller);
    }
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    win32::UniqueFileHandle folder = OpenToRead(windows);
    if (!folder) return;
    const Descriptor descriptor(folder.Get());
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (descriptor.data && GetSecurityDescriptorOwner(descriptor.data, &owner, &defaulted) && owner &&
        IsValidSid(owner) && !IsAdministrator(owner))
        m_administrators.push_back(SidCopy(owner));
}

bool FolderSecurity::IsAdministrator(PSID sid) const
{
    for (const std::vector<BYTE>& administrator : m_administrators) {
        if (EqualSid(const_cast<BYTE*>(administrator.data()), sid)) return true;
    }
    return false;
}

bool FolderSecurity::UsersCanChange(PSECURITY_DESCRIPTOR descriptor, bool volumeRoot) const
{
    if (descriptor == nullptr || !IsValidSecurityDescriptor(descriptor)) return true;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || owner == nullptr || !IsAdministrator(owner))
        return true;
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || dacl == nullptr) return true;
    const ACCESS_MASK counted = volumeRoot ? kChangeRights & ~kHarmlessAtRoot : kChangeRights;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) return true;
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE) continue;
        switch (header->AceType) {
        case ACCESS_DENIED_ACE_TYPE:
        case ACCESS_DENIED_OBJECT_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE: continue;
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
            // Both start with the header, the mask and the SID.
            ACCESS_ALLOWED_ACE* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            if ((allowed->Mask & counted) != 0 && !IsAdministrator(&allowed->SidStart)) return true;
            continue;
        }
        default:
            // An entry that may grant something, in a form not read here.
            return true;
        }
    }
    return false;
}

std::wstring FolderSecurity::VolumeRootOf(const std::wstring& verbatimPath)
{
    if (StartsWith(verbatimPath, kVerbatimUnc)) {
        // "\\?\UNC\server\share\": the server's and the share's names, each not empty.
        const size_t server = wcslen(kVerbatimUnc);
        const size_t share = verbatimPath.find(L'\\', server);
        if (share == std::wstring::npos || share == server) return std::wstring();
        const size_t end = verbatimPath.find(L'\\', share + 1);
        if (end == share + 1) return std::wstring();
        return end == std::wstring::npos ? verbatimPath + L"\\" : verbatimPath.substr(0, end + 1);
    }
    const size_t drive = wcslen(kVerbatim);
    if (!StartsWith(verbatimPath, kVerbatim) || verbatimPath.size() < drive + 2) return std::wstring();
    const wchar_t letter = verbatimPath[drive];
    const bool isLetter = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
    if (!isLetter || verbatimPath[drive + 1] != L':') return std::wstring();
    if (verbatimPath.size() > drive + 2 && verbatimPath[drive + 2] != L'\\') return std::wstring();
    return verbatimPath.substr(0, drive + 2) + L"\\";
}

const char* FolderSecurity::WhyChangeable(HANDLE folder, const std::wstring& expected, bool volumeRoot) const
{
    FILE_BASIC_INFO basic = {};
    if (!GetFileInformationByHandleEx(folder, FileBasicInfo, &basic, sizeof basic))
        return "a folder on its path cannot be judged";
    if (!(basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return "a link is on its path";
    // Where the system follows links in spite of the flag, the real location gives them away.
    std::wstring real = FinalPathOf(folder);
    std::wstring text = expected;
    if (volumeRoot && !real.empty() && real.back() != L'\\') real += L'\\';
    if (!volumeRoot) {
        while (!text.empty() && text.back() == L'\\') text.pop_back();
    }
    if (real.empty() || !SamePath(real, text)) return "a link is on its path";
    const Descriptor descriptor(folder);
    if (descriptor.data == nullptr) return "a folder on its path cannot be judged";
    if (UsersCanChange(descriptor.data, volumeRoot)) return "users can change a folder on its path";
    return nullptr;
}

const char* FolderSecurity::WhyRedirectable(const std::wstring& verbatimPath) const
{
    const std::wstring root = VolumeRootOf(verbatimPath);
    if (root.empty()) return "its path has no volume root that can be judged";
    // 1. The root, then each folder below it down to the last separator.
    size_t end = root.size();
    for (;;) {
        const bool volumeRoot = end == root.size();
        const std::wstring folder = verbatimPath.substr(0, end);
        const bool isEntry = end == verbatimPath.size();
        win32::UniqueFileHandle handle = OpenToRead(folder);
        if (!handle) {
            // 2. A folder that is itself to go at restart and is already gone: its path is judged.
            const DWORD error = GetLastError();
            if (isEntry && !volumeRoot && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
                return nullptr;
            return "a folder on its path cannot be opened";
        }
        const char* why = WhyChangeable(handle.Get(), folder, volumeRoot);
        if (why) return why;
        if (isEntry) return nullptr;
        const size_t next = verbatimPath.find(L'\\', end + 1);
        if (next == std::wstring::npos) return nullptr;  // the last segment is a file
        end = next + 1 == verbatimPath.size() ? verbatimPath.size() : next;
    }
}
