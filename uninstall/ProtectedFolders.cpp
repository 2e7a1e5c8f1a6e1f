// The protected folders of this machine, gathered from the system's own lists, and the decision
// whether a path is one of them.
#include "uninstall/ProtectedFolders.h"

#include "base/RealPath.h"
#include "base/Thread.h"
#include "base/Win32Handles.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>

namespace {

const wchar_t* const kProfileList = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const wchar_t* const kCurrentVersion = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const wchar_t* const kCurrentVersionNt = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
// A known folder's parent chain is short; a longer one is a loop in a broken definition.
const int kMostParentSteps = 8;

// COM interfaces and the texts COM hands out, released once.
template <typename Interface>
struct ComTraits {
    using Handle = Interface*;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { h->Release(); }
};
struct TaskMemoryTraits {
    using Handle = PWSTR;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { CoTaskMemFree(h); }
};
using UniqueTaskText = win32::UniqueHandle<TaskMemoryTraits>;

// COM for the calling thread while the object lives, when the thread has none yet.
class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_hr;
};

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
    const std::wstring real = PlainPath(RealLocationFollowing(verbatim));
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

// Where a known folder is, as `flags` ask (its current or its default place). Where the system
// gives no path for it (some are never set up, under Wine for instance the public Downloads), it
// lies where its definition puts it: below its parent, at its relative path. Virtual folders
// have no place in the file system.
std::wstring KnownFolderPath(IKnownFolderManager* manager, REFKNOWNFOLDERID id, DWORD flags, int steps)
{
    win32::UniqueHandle<ComTraits<IKnownFolder>> folder;
    if (FAILED(manager->GetFolder(id, folder.Put()))) return std::wstring();
    UniqueTaskText path;
    if (SUCCEEDED(folder.Get()->GetPath(flags | KF_FLAG_DONT_VERIFY, path.Put())) && path && path.Get()[0] != L'\0')
        return path.Get();
    KNOWNFOLDER_DEFINITION definition = {};
    if (FAILED(folder.Get()->GetFolderDefinition(&definition))) return std::wstring();
    std::wstring placed;
    if (definition.category != KF_CATEGORY_VIRTUAL && definition.pszRelativePath != nullptr &&
        definition.pszRelativePath[0] != L'\0' && definition.fidParent != GUID_NULL && steps < kMostParentSteps) {
        const std::wstring parent = KnownFolderPath(manager, definition.fidParent, flags, steps + 1);
        if (!parent.empty()) placed = parent + L"\\" + definition.pszRelativePath;
    }
    FreeKnownFolderDefinitionFields(&definition);
    return placed;
}

// One share of the known-folder list: the ids first, first + step, ... below count, each where it
// is now and where it is by default, so that a shell-folder value moved elsewhere still leaves the
// folder it named protected. Gathered with a folder manager of its own, so that it can run on a
// thread of its own.
struct KnownFolderShare {
    const KNOWNFOLDERID* ids = nullptr;
    UINT count = 0;
    UINT first = 0;
    UINT step = 1;
    std::vector<std::wstring> folders;
    bool complete = false;
};

void GatherShare(IKnownFolderManager* manager, KnownFolderShare& share)
{
    for (UINT i = share.first; i < share.count; i += share.step) {
        const std::wstring current = KnownFolderPath(manager, share.ids[i], 0, 0);
        const std::wstring byDefault = KnownFolderPath(manager, share.ids[i], KF_FLAG_DEFAULT_PATH, 0);
        AddBothForms(share.folders, current);
        if (byDefault != current) AddBothForms(share.folders, byDefault);
    }
    share.complete = true;
}

bool CreateFolderManager(win32::UniqueHandle<ComTraits<IKnownFolderManager>>& manager)
{
    return SUCCEEDED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_IKnownFolderManager,
                                      reinterpret_cast<void**>(manager.Put())));
}

// One share on a thread of its own, with its own apartment and folder manager.
void GatherShareApart(KnownFolderShare& share)
{
    ComScope com;
    win32::UniqueHandle<ComTraits<IKnownFolderManager>> manager;
    if (CreateFolderManager(manager)) GatherShare(manager.Get(), share);
}

// The known-folder list is gathered in shares: the system answers for one folder at a time, each
// answer read from the registry, and most of a gathering is spent waiting on those reads. In four
// shares on threads of their own it takes about a third less time under Wine; each thread holds
// about 1 MiB of memory while it runs (its stack, apartment and folder manager).
const UINT kThreadedShares = 4;

// Every folder of the system's known-folder list, gathered in `shareCount` shares (1 to
// kThreadedShares), all but the first on threads of their own. False when the list, or any share
// of it, cannot be read, so that nothing can be judged.
bool AddKnownFolders(std::vector<std::wstring>& list, UINT shareCount)
{
    if (shareCount < 1) shareCount = 1;
    if (shareCount > kThreadedShares) shareCount = kThreadedShares;
    ComScope com;
    win32::UniqueHandle<ComTraits<IKnownFolderManager>> manager;
    KNOWNFOLDERID* ids = nullptr;
    UINT count = 0;
    if (!CreateFolderManager(manager) || FAILED(manager.Get()->GetFolderIds(&ids, &count)) || ids == nullptr)
        return false;
    KnownFolderShare shares[kThreadedShares];
    Thread threads[kThreadedShares];
    for (UINT s = 0; s < shareCount; ++s) {
        shares[s].ids = ids;
        shares[s].count = count;
        shares[s].first = s;
        shares[s].step = shareCount;
        KnownFolderShare* share = &shares[s];
        if (s > 0) threads[s].Start([share] { GatherShareApart(*share); });
    }
    // This thread's own share, then any share that found no thread to run on or whose thread
    // could not make a folder manager of its own: a share left ungathered would leave nothing
    // judgeable, and every folder refused.
    GatherShare(manager.Get(), shares[0]);
    bool complete = true;
    for (UINT s = 0; s < shareCount; ++s) {
        threads[s].Join();
        if (s > 0 && !shares[s].complete) GatherShare(manager.Get(), shares[s]);
        complete = complete && shares[s].complete;
        list.insert(list.end(), shares[s].folders.begin(), shares[s].folders.end());
    }
    CoTaskMemFree(ids);
    return complete;
}

// The Program Files and Common Files folders of both views: a 32-bit process under WoW64 is told
// only of the 32-bit ones, so the 64-bit ones come from the registry's 64-bit view and from the
// variables the system sets for that purpose.
void AddProgramFolders(std::vector<std::wstring>& list)
{
    static const wchar_t* const kValues[] = {L"ProgramFilesDir", L"ProgramFilesDir (x86)", L"ProgramW6432Dir",
                                             L"CommonFilesDir",  L"CommonFilesDir (x86)",  L"CommonW6432Dir"};
    static const REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    for (REGSAM view : kViews) {
        win32::UniqueRegKey key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersion, 0, KEY_QUERY_VALUE | view, key.Put()) != ERROR_SUCCESS)
            continue;
        for (const wchar_t* value : kValues) AddBothForms(list, ExpandedRegistryText(key.Get(), nullptr, value));
    }
    static const wchar_t* const kVariables[] = {
        L"ProgramFiles",       L"ProgramFiles(x86)",       L"ProgramW6432",
        L"CommonProgramFiles", L"CommonProgramFiles(x86)", L"CommonProgramW6432"};
    for (const wchar_t* variable : kVariables) {
        wchar_t buffer[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(variable, buffer, MAX_PATH);
        if (length > 0 && length < MAX_PATH) AddBothForms(list, buffer);
    }
}

// The Windows folder, the system folders of both views (System32, SysWOW64, and Sysnative,
// through which a 32-bit process reaches the 64-bit System32), as whole trees.
void AddWindowsTrees(std::vector<std::wstring>& list)
{
    typedef UINT(WINAPI * FolderQuery)(LPWSTR, UINT);
    static const FolderQuery kQueries[] = {GetWindowsDirectoryW, GetSystemWindowsDirectoryW, GetSystemDirectoryW,
                                           GetSystemWow64DirectoryW};
    for (FolderQuery query : kQueries) {
        wchar_t buffer[MAX_PATH] = {};
        const UINT length = query(buffer, MAX_PATH);
        if (length > 0 && length < MAX_PATH) AddBothForms(list, buffer);
    }
    wchar_t windows[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, windows, CSIDL_WINDOWS, FALSE) && windows[0] != L'\0') {
        AddBothForms(list, windows);
        AddBothForms(list, std::wstring(windows) + L"\\Sysnative");
    }
    win32::UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersionNt, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.Put()) ==
        ERROR_SUCCESS)
        AddBothForms(list, ExpandedRegistryText(key.Get(), nullptr, L"SystemRoot"));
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
    win32::UniqueRegKey profiles;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ, profiles.Put()) != ERROR_SUCCESS) return;
    wchar_t sid[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(profiles.Get(), index, sid, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        AddBothForms(list, ExpandedRegistryText(profiles.Get(), sid, L"ProfileImagePath"));
    }
}

// The names this computer answers to, so that a share of its own is known as such.
std::vector<std::wstring> ComputerNames()
{
    static const COMPUTER_NAME_FORMAT kFormats[] = {
        ComputerNameNetBIOS,         ComputerNameDnsHostname,         ComputerNameDnsFullyQualified,
        ComputerNamePhysicalNetBIOS, ComputerNamePhysicalDnsHostname, ComputerNamePhysicalDnsFullyQualified};
    std::vector<std::wstring> names;
    for (COMPUTER_NAME_FORMAT format : kFormats) {
        wchar_t buffer[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        if (GetComputerNameExW(format, buffer, &length) && buffer[0] != L'\0') names.push_back(buffer);
    }
    return names;
}

ProtectedFolders SystemFoldersInShares(UINT shareCount)
{
    ProtectedFolders guarded;
    guarded.computerNames = ComputerNames();
    // Without the system's own list nothing can be judged.
    if (!AddKnownFolders(guarded.folders, shareCount)) guarded.everything = true;
    AddProgramFolders(guarded.folders);
    AddProfiles(guarded.folders);
    // Nothing inside the Windows folder belongs to an installation.
    AddWindowsTrees(guarded.trees);
    return guarded;
}

}  // namespace

ProtectedFolders GatherSystemFolders()
{
    return SystemFoldersInShares(kThreadedShares);
}

ProtectedFolders GatherProtectedFolders()
{
    ProtectedFolders guarded = GatherSystemFolders();
    wchar_t temp[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length > 0 && length < MAX_PATH) AddBothForms(guarded.folders, temp);
    return guarded;
}

bool SameTextIgnoringCase(const wchar_t* a, const wchar_t* b, size_t length)
{
    if (length > 0x7FFFFFFF) return false;
    const int units = static_cast<int>(length);
    return CompareStringOrdinal(a, units, b, units, TRUE) == CSTR_EQUAL;
}

bool IsProtectedFolder(const std::wstring& path, const ProtectedFolders& guarded)
{
    return IsProtectedFolder(path, guarded, SameTextIgnoringCase);
}

bool IsLocalDrivePath(const std::wstring& path)
{
    if (!IsLocalDrivePathText(path)) return false;
    // The drive's kind comes from its letter's mapping alone; a letter mapped to a share is
    // another computer's.
    const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
    return GetDriveTypeW(root) != DRIVE_REMOTE;
}

HeldEntry UsableTempFolder()
{
    wchar_t temp[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH) return HeldEntry();
    // Judged once, for the log, in the background while the window is up: in one share, as the
    // memory of more threads would outlast the little time they save there.
    const ProtectedFolders guarded = SystemFoldersInShares(1);
    // The user's own profile, as the system keeps it for the signed-in user (not the
    // environment's USERPROFILE, which is the user's to set).
    wchar_t profile[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, profile, CSIDL_PROFILE, FALSE)) profile[0] = L'\0';
    // Judged from its text first: a share, or a folder inside another's, is refused before
    // anything there is touched (a share would be sent the administrator's credentials).
    if (IsForeignFolder(temp, guarded, profile, SameTextIgnoringCase)) return HeldEntry();
    const wchar_t root[] = {temp[0], L':', L'\\', L'\0'};
    const UINT drive = GetDriveTypeW(root);
    if (drive != DRIVE_FIXED && drive != DRIVE_REMOVABLE && drive != DRIVE_RAMDISK) return HeldEntry();
    // Where it really leads, links followed: that is where our files would land.
    const std::wstring verbatim = FullVerbatimPath(temp);
    if (verbatim.empty()) return HeldEntry();
    win32::UniqueFileHandle opened = OpenToFollow(verbatim);
    FILE_BASIC_INFO basic = {};
    if (!opened || !GetFileInformationByHandleEx(opened.Get(), FileBasicInfo, &basic, sizeof basic) ||
        !(basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return HeldEntry();
    const std::wstring real = FinalPathOf(opened.Get());
    if (real.empty() || IsForeignFolder(PlainPath(real), guarded, profile, SameTextIgnoringCase)) return HeldEntry();
    // Held where it was judged: a plain folder whose real location is that path, whatever was
    // swapped in on the way since.
    HeldEntry held = HeldEntry::Open(real);
    return held.Kind() == EntryKind::Folder ? std::move(held) : HeldEntry();
}
