// The protected folders of this machine and the decision whether a path is one of them.
#include "ProtectedFolders.h"

#include "RealPath.h"

#include <windows.h>
#include <shlobj.h>

#include <cwctype>

namespace {

const wchar_t* const kProfileList = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// "CON", "NUL", "COM1" ... name devices in every folder, also with an extension or trailing spaces.
bool IsDeviceName(const std::wstring& segment)
{
    std::wstring stem = segment.substr(0, segment.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (stem == device) return true;
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

// Splits what follows the root into segments and applies the file system's own rules to them.
// False when ".." climbs above the root or a segment is nothing but dots and spaces, a stream or
// a device.
bool AppendSegments(const std::wstring& rest, std::wstring& out)
{
    std::vector<std::wstring> segments;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        std::wstring segment = rest.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == L".") continue;
        if (segment == L"..") {
            if (segments.empty()) return false;
            segments.pop_back();
            continue;
        }
        if (segment.find(L':') != std::wstring::npos) return false;
        while (!segment.empty() && (segment.back() == L'.' || segment.back() == L' ')) segment.pop_back();
        if (segment.empty() || IsDeviceName(segment)) return false;
        segments.push_back(segment);
    }
    for (const std::wstring& segment : segments) {
        out += segment;
        out += L'\\';
    }
    return true;
}

std::wstring FoldCase(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Length of the root ("X:\" or "\\server\share\") of a normalised path.
size_t RootLength(const std::wstring& normalised)
{
    if (normalised.size() >= 2 && normalised[1] == L':') return 3;
    size_t server = normalised.find(L'\\', 2);
    size_t share = normalised.find(L'\\', server + 1);
    return share + 1;
}

// Short (8.3) names reach the same folders under other names; compare the long forms.
std::wstring LongPathOf(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return path;
    return buffer;
}

// The folder as given and, when it differs, where it really is.
void AddBothForms(std::vector<std::wstring>& list, const std::wstring& folder)
{
    if (folder.empty()) return;
    list.push_back(LongPathOf(folder));
    std::wstring verbatim = FullVerbatimPath(folder);
    if (verbatim.empty()) return;
    win32::UniqueFileHandle opened(CreateFileW(verbatim.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened) return;
    std::wstring real = PlainPath(FinalPathOf(opened.Get()));
    if (!real.empty() && !SamePath(real, list.back())) list.push_back(real);
}

std::wstring ExpandedRegistryText(HKEY key, const wchar_t* subkey, const wchar_t* name)
{
    wchar_t raw[MAX_PATH] = {};
    DWORD size = sizeof raw - sizeof(wchar_t);
    if (RegGetValueW(key, subkey, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, raw, &size) !=
        ERROR_SUCCESS)
        return std::wstring();
    wchar_t expanded[MAX_PATH] = {};
    DWORD length = ExpandEnvironmentStringsW(raw, expanded, MAX_PATH);
    if (length == 0 || length > MAX_PATH) return std::wstring();
    return expanded;
}

// The folder that holds the profiles, every folder in it, and every profile the system lists.
void AddProfiles(std::vector<std::wstring>& list)
{
    std::vector<std::wstring> roots;
    std::wstring listed = ExpandedRegistryText(HKEY_LOCAL_MACHINE, kProfileList, L"ProfilesDirectory");
    if (!listed.empty()) roots.push_back(listed);
    wchar_t profile[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, profile, CSIDL_PROFILE, FALSE) && profile[0] != L'\0') {
        std::wstring own = profile;
        size_t slash = own.find_last_of(L"\\/");
        if (slash != std::wstring::npos && slash > 2) roots.push_back(own.substr(0, slash));
    }
    for (const std::wstring& root : roots) {
        AddBothForms(list, root);
        WIN32_FIND_DATAW data;
        win32::UniqueFindHandle search(FindFirstFileW((root + L"\\*").c_str(), &data));
        if (!search) continue;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
            if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
            AddBothForms(list, root + L"\\" + data.cFileName);
        } while (FindNextFileW(search.Get(), &data));
    }
    HKEY profiles = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ, &profiles) != ERROR_SUCCESS) return;
    win32::UniqueRegKey owner(profiles);
    wchar_t sid[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(profiles, index, sid, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        AddBothForms(list, ExpandedRegistryText(profiles, sid, L"ProfileImagePath"));
    }
}

}  // namespace

ProtectedFolders GatherProtectedFolders()
{
    static const int kShellFolders[] = {
        CSIDL_PROGRAM_FILES,
        CSIDL_PROGRAM_FILESX86,
        CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_PROGRAM_FILES_COMMONX86,
        CSIDL_PROFILE,
        CSIDL_DESKTOPDIRECTORY,
        CSIDL_PERSONAL,
        CSIDL_STARTMENU,
        CSIDL_PROGRAMS,
        CSIDL_APPDATA,
        CSIDL_LOCAL_APPDATA,
        CSIDL_COMMON_DESKTOPDIRECTORY,
        CSIDL_COMMON_DOCUMENTS,
        CSIDL_COMMON_STARTMENU,
        CSIDL_COMMON_PROGRAMS,
        CSIDL_COMMON_APPDATA,
    };
    ProtectedFolders guarded;
    for (int csidl : kShellFolders) {
        wchar_t buffer[MAX_PATH] = {};
        if (SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE) && buffer[0] != L'\0')
            AddBothForms(guarded.folders, buffer);
    }
    wchar_t temp[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length > 0 && length < MAX_PATH) AddBothForms(guarded.folders, temp);
    AddProfiles(guarded.folders);

    // Nothing inside the Windows folder belongs to an installation.
    wchar_t windows[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, windows, CSIDL_WINDOWS, FALSE) && windows[0] != L'\0')
        AddBothForms(guarded.trees, windows);
    length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length > 0 && length < MAX_PATH) AddBothForms(guarded.trees, windows);
    wchar_t system[MAX_PATH] = {};
    length = GetSystemDirectoryW(system, MAX_PATH);
    if (length > 0 && length < MAX_PATH) AddBothForms(guarded.trees, system);
    return guarded;
}

std::wstring NormaliseFolderPath(const std::wstring& path)
{
    std::wstring out;
    std::wstring rest;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // "\\?\" and "\\.\" reach devices and bypass the normal rules: never a folder of ours.
        if (path.size() >= 3 && (path[2] == L'?' || path[2] == L'.')) return L"";
        size_t server = 2;
        size_t serverEnd = server;
        while (serverEnd < path.size() && !IsSeparator(path[serverEnd])) ++serverEnd;
        size_t share = serverEnd + 1;
        size_t shareEnd = share;
        while (shareEnd < path.size() && !IsSeparator(path[shareEnd])) ++shareEnd;
        if (serverEnd == server || share >= path.size() || shareEnd == share) return L"";
        const std::wstring serverName = path.substr(server, serverEnd - server);
        const std::wstring shareName = path.substr(share, shareEnd - share);
        if (serverName.find(L':') != std::wstring::npos || shareName.find(L':') != std::wstring::npos) return L"";
        out = L"\\\\" + serverName + L"\\" + shareName + L"\\";
        rest = shareEnd < path.size() ? path.substr(shareEnd + 1) : L"";
    } else if (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && IsSeparator(path[2])) {
        out = path.substr(0, 2) + L"\\";
        rest = path.substr(3);
    } else {
        return L"";
    }
    if (!AppendSegments(rest, out)) return L"";
    return out;
}

bool IsProtectedFolder(const std::wstring& path, const ProtectedFolders& guarded)
{
    std::wstring folder = FoldCase(NormaliseFolderPath(path));
    if (folder.empty()) return true;
    if (folder.size() <= RootLength(folder)) return true;
    for (const std::wstring& entry : guarded.folders) {
        std::wstring kept = FoldCase(NormaliseFolderPath(entry));
        if (kept.empty()) continue;
        // Equal, or an ancestor: both mean the guarded folder would go with it.
        if (kept.compare(0, folder.size(), folder) == 0) return true;
    }
    for (const std::wstring& entry : guarded.trees) {
        std::wstring kept = FoldCase(NormaliseFolderPath(entry));
        if (kept.empty()) continue;
        if (kept.compare(0, folder.size(), folder) == 0 || folder.compare(0, kept.size(), kept) == 0) return true;
    }
    return false;
}
