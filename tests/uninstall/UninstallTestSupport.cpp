// Fixtures for the uninstall tests, over the real prefix.
#include "tests/uninstall/UninstallTestSupport.h"

#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"
#include "base/Win32Handles.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace uninstall_test {

namespace {

// Ends in a backslash because FreshFolder appends the test's folder name to it directly.
const wchar_t* const kTestRoot = L"C:\\uninstall-tests\\";
const wchar_t* const kSessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
// Windows keeps renames and deletions put off to the next restart in this REG_MULTI_SZ value, as
// MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT records them.
const wchar_t* const kPendingValue = L"PendingFileRenameOperations";

// The program keeps an apartment on its main thread for the whole run, and so do the tests. Without
// one, every gathering of the known folders tears down the process's last apartment when it ends,
// and under Wine a later gathering on that thread can then find no folder list at all: every
// folder is refused, in a test whose fate depends on which tests ran before it.
class ApartmentForTheRun : public ::testing::Environment {
public:
    void SetUp() override { m_hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override
    {
        // S_FALSE, for an apartment that already existed, also counts as success and needs its own
        // CoUninitialize. The E_FAIL start value means that no release happens without a
        // successful SetUp.
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }

private:
    HRESULT m_hr = E_FAIL;
};

// Registered while static objects are initialized, so it is in place before the tests run.
// GoogleTest owns the environment from here on and deletes it itself; nothing else may delete it.
[[maybe_unused]] ::testing::Environment* const kApartment = ::testing::AddGlobalTestEnvironment(new ApartmentForTheRun);

}  // namespace

// Asks Wine for the Unix name of a Windows path. The result is empty when kernel32 has no such
// export, as on real Windows, or when Wine gives no name, so callers must be ready for an empty
// string.
std::string UnixPath(const std::wstring& windowsPath)
{
    typedef char*(__cdecl * ToUnix)(const wchar_t*);
    ToUnix toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) return std::string();
    char* unixPath = toUnix(windowsPath.c_str());
    if (unixPath == nullptr) return std::string();
    std::string out(unixPath);
    // Wine allocates the name on the process heap, so it goes back through HeapFree and not
    // through free or delete.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return out;
}

// Runs a shell script and waits for it. Returns the script's exit code, or DWORD(-1) when the
// script could not be started or left no marker in time; a caller testing for 0 treats all of
// these as failure.
DWORD RunUnix(const std::string& script)
{
    // Wine starts a Unix program without a process handle to wait on: the script leaves its
    // exit code in a marker file, and the marker is awaited.
    static int serial = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id separates test programs running side by side, and the serial separates
    // successive calls within one of them, so an old marker is not taken for the new script's.
    const std::wstring marker =
        std::wstring(temp) + L"unix-done-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    DeleteFileW(marker.c_str());
    // The parentheses run the script in a subshell, so an "exit 3" inside it still lets the code
    // be written. The code goes to a ".part" file first and is renamed when complete: the polling
    // loop cannot read "1" while "127" is still being written.
    const std::string full = "(" + script + "); echo $? > '" + UnixPath(marker) + ".part'; mv '" + UnixPath(marker) +
                             ".part' '" + UnixPath(marker) + "'";
    std::string escaped;
    // The whole script travels as one quoted command-line argument, so a quote inside it must be
    // escaped or it would end the argument early: echo "a" becomes echo \"a\".
    for (char c : full) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    // The script is UTF-8, as UnixPath gives the names: it travels as UTF-16, which Wine hands to
    // the Unix side in UTF-8 again, whatever the ANSI code page.
    const std::string line = "sh -c \"" + escaped + "\"";
    // A length of -1 makes the count include the terminating NUL, so the buffer is a complete
    // string. It is also writable, which CreateProcessW requires of its command line.
    const int units = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0);
    if (units <= 0) return static_cast<DWORD>(-1);
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide.data(), units);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(L"Z:\\bin\\sh", wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return static_cast<DWORD>(-1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // 600 rounds of 50 ms give the script about 30 seconds. A slower one is reported as -1 but is
    // not stopped, and may still be working after the return.
    for (int i = 0; i < 600; ++i) {
        // ReadTextFile gives an empty string for a missing file, which here simply means "not
        // finished yet".
        std::string code = ReadTextFile(marker);
        if (!code.empty()) {
            DeleteFileW(marker.c_str());
            return static_cast<DWORD>(std::strtoul(code.c_str(), nullptr, 10));
        }
        Sleep(50);
    }
    return static_cast<DWORD>(-1);
}

UnixInBackground::UnixInBackground(const std::string& script) : m_script(script)
{
    // The new thread reads m_script through this pointer, so the script is stored before the
    // thread starts, and the object must stay at its address until the destructor has waited for
    // the thread.
    m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

UnixInBackground::~UnixInBackground()
{
    if (m_thread == nullptr) return;
    // RunUnix stops polling after about 30 seconds, so a minute normally covers the whole thread.
    // Leaving earlier would let the object go while the thread may still be using it.
    WaitForSingleObject(m_thread, 60000);
    CloseHandle(m_thread);
}

DWORD WINAPI UnixInBackground::Run(void* self)
{
    return RunUnix(static_cast<UnixInBackground*>(self)->m_script);
}

// Deletes from the Unix side, making entries writable first so that read-only ones do not block
// the removal. It returns when the shell is done or RunUnix gives up, and reports no failure.
void RemoveTree(const std::wstring& windowsPath)
{
    // Trailing backslashes go so that the Unix name has no trailing slash: rm then removes a
    // symbolic link itself, such as one a test put in a folder's place, and not what it points to.
    std::wstring bare = windowsPath;
    while (!bare.empty() && bare.back() == L'\\') bare.pop_back();
    std::string unixPath = UnixPath(bare);
    // The name goes straight into rm -rf, so a path without a Unix name and the Unix root are both
    // turned away.
    if (unixPath.empty() || unixPath == "/") return;
    RunUnix("chmod -R u+w '" + unixPath + "' 2>/dev/null; rm -rf '" + unixPath + "'");
}

void MakeFolders(const std::wstring& path)
{
    // Starts behind the drive's "C:\" and creates each level in turn, since CreateDirectoryW makes
    // one level at a time. For "C:\a\b" it creates "C:\a" at 4 and "C:\a\b" at 6. Levels that
    // already exist fail harmlessly, and other failures go unreported.
    for (size_t at = 3; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == L'\\') CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    }
}

std::wstring FreshFolder(const std::wstring& name)
{
    std::wstring folder = kTestRoot + name + L"\\";
    RemoveTree(folder);
    MakeFolders(folder);
    // The trailing backslash is part of the result, so tests append names to it directly.
    return folder;
}

// Creates missing parent folders and replaces an existing file. A failure is silent, so a test
// notices it only when it later looks at the file.
void WriteTextFile(const std::wstring& path, const std::string& content)
{
    size_t slash = path.rfind(L'\\');
    if (slash != std::wstring::npos) MakeFolders(path.substr(0, slash));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

bool WriteShortcut(const std::wstring& path, const std::wstring& target)
{
    const size_t slash = path.rfind(L'\\');
    if (slash != std::wstring::npos) MakeFolders(path.substr(0, slash));
    // The calling thread may be in either apartment already; the shell-link object lives in both.
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool saved = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->SetPath(target.c_str())) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(path.c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    // Balances only a successful CoInitializeEx. On a thread already in the multithreaded
    // apartment the call fails with RPC_E_CHANGED_MODE and adds nothing to undo. The COM objects
    // are released above, while the apartment still exists.
    if (SUCCEEDED(apartment)) CoUninitialize();
    return saved;
}

std::string ReadTextFile(const std::wstring& path)
{
    // Full sharing lets the file be read while another process has it open for writing or
    // deletion, provided that process shares reading. A file that cannot be opened and an empty
    // file both give an empty string.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
    CloseHandle(file);
    return content;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> EntryNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // The folder must end in a backslash, because the wildcard is appended directly. An unreadable
    // or missing folder gives an empty list, just like an empty one.
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0) names.push_back(data.cFileName);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return names;
}

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, buffer);
    return buffer;
}

std::wstring ModuleFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path = buffer;
    // Keeps the last backslash, so a program name can be appended directly.
    return path.substr(0, path.rfind(L'\\') + 1);
}

void SetInstallRecord(const std::wstring& folder)
{
    const std::wstring entry = AnsiToWide(product::kUninstallEntry);
    if (folder.empty()) {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, entry.c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, entry.c_str());
        return;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, entry.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    std::wstring program = folder;
    if (program.back() != L'\\') program += L'\\';
    program = L"\"" + program + L"uninst.exe\"";
    // The registry counts bytes, not characters, and the terminating NUL belongs to the stored
    // string.
    RegSetValueExW(key, L"UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                   static_cast<DWORD>((program.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Sets both places that name the install folder, the machine-wide uninstall entry and the user's
// install value, so that they agree. Null removes both but leaves the user's key itself.
void SetInstallPath(const char* value)
{
    SetInstallRecord(value == nullptr ? std::wstring() : AnsiToWide(value));
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, product::kInstallKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    if (value == nullptr) {
        RegDeleteValueA(key, product::kInstallPathValue);
    } else {
        RegSetValueExA(key, product::kInstallPathValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(strlen(value) + 1));
    }
    RegCloseKey(key);
}

// Takes paths that the ANSI code page cannot express. Unlike SetInstallPath it cannot remove the
// user's value: an empty string deletes the uninstall entry but stores an empty path.
void SetInstallPathWide(const std::wstring& value)
{
    SetInstallRecord(value);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, product::kInstallKeyWide.text, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, product::kInstallPathValueWide.text, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Drops the whole list, whoever queued its entries, so that what a test reads afterwards was
// queued after this call.
void ClearPendingOperations()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, kPendingValue);
    RegCloseKey(key);
}

// Returns sources and targets alternately in one flat list, with empty targets kept so that the
// pairs stay aligned. A missing value or one of another type gives an empty list.
std::vector<std::wstring> PendingOperations()
{
    std::vector<std::wstring> strings;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return strings;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, kPendingValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ) {
        // Two spare NULs stay behind the data, so reading a string from any position below the
        // count ends inside the buffer even if the stored value lacks its terminators.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
        RegQueryValueExW(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        // Pairs of strings; an empty target means "delete". The list ends with an extra NUL.
        size_t count = size / sizeof(wchar_t);
        size_t at = 0;
        // An empty string may be a deletion's target, so the end is tested only after a full pair.
        // For "A", NUL, NUL, NUL the count is 4: "A" moves the position to 2, the empty target to
        // 3, and the NUL there ends the list with one pair.
        while (at < count) {
            std::wstring item(&data[at]);
            strings.push_back(item);
            at += item.size() + 1;
            if (strings.size() % 2 == 0 && (at >= count || data[at] == L'\0')) break;
        }
    }
    RegCloseKey(key);
    return strings;
}

std::vector<std::wstring> PendingSources()
{
    std::vector<std::wstring> all = PendingOperations();
    std::vector<std::wstring> sources;
    for (size_t i = 0; i < all.size(); i += 2) {
        std::wstring source = all[i];
        if (source.compare(0, 4, L"\\??\\") == 0) source = source.substr(4);
        sources.push_back(source);
    }
    return sources;
}

std::wstring LockHolderProgram()
{
    return ModuleFolder() + L"uninstall_lock_holder.exe";
}

ShellFolderRedirected::ShellFolderRedirected(const wchar_t* name, const std::wstring& folder) : m_name(name)
{
    const wchar_t* kUserShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                        &m_key, nullptr) != ERROR_SUCCESS) {
        m_key = nullptr;
        return;
    }
    DWORD size = 0;
    // The first query learns type and size, the second fetches the bytes. Both are kept raw, so an
    // expandable string goes back as an expandable string.
    if (RegQueryValueExW(m_key, name, nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS) {
        m_previous.resize(size);
        m_hadPrevious = RegQueryValueExW(m_key, name, nullptr, &m_type, m_previous.data(), &size) == ERROR_SUCCESS;
    }
    RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
}

// Puts back the value found at construction, or deletes it if there was none. Two redirections of
// the same name must therefore end in reverse order of their creation.
ShellFolderRedirected::~ShellFolderRedirected()
{
    if (m_key == nullptr) return;
    if (m_hadPrevious) {
        RegSetValueExW(m_key, m_name, 0, m_type, m_previous.data(), static_cast<DWORD>(m_previous.size()));
    } else {
        RegDeleteValueW(m_key, m_name);
    }
    RegCloseKey(m_key);
}

namespace {

std::wstring RunnerProgram()
{
    return ModuleFolder() + L"uninstall_removal_runner.exe";
}

// Returns a process handle that the caller must close, or null if the runner did not start. The
// event name is passed without quotes, so it must not contain spaces.
HANDLE StartRunner(const std::wstring& resultFile, const std::wstring& startedEvent)
{
    std::wstring line = L"\"" + RunnerProgram() + L"\" \"" + resultFile + L"\"";
    if (!startedEvent.empty()) line += L" " + startedEvent;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

}  // namespace

RunnerResult RunRemovalInProcess(const std::wstring& locale)
{
    RunnerResult result;
    const std::wstring resultFile =
        TempFolder() + L"removal-runner-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(resultFile.c_str());
    // Wine takes a process's code page from its Unix locale, which only a start from the Unix
    // side sets: a Windows program started by a Windows program keeps its parent's.
    const std::string narrowLocale(locale.begin(), locale.end());
    RunUnix("LANG=" + narrowLocale + " LC_ALL=" + narrowLocale + " wine '" + UnixPath(RunnerProgram()) + "' '" +
            Narrow(resultFile) + "' </dev/null >/dev/null 2>&1");
    const std::string line = ReadTextFile(resultFile);
    DeleteFileW(resultFile.c_str());
    int accepted = 0;
    // All three numbers must be present: "1252 2 1" gives code page 1252, 2 passes and accepted. A
    // missing or cut-off result leaves finished false, and accepted false with it.
    result.finished = std::sscanf(line.c_str(), "%u %d %d", &result.codePage, &result.passes, &accepted) == 3;
    result.accepted = accepted == 1;
    return result;
}

void RunRemovalAndKill(DWORD milliseconds)
{
    const std::wstring name = L"removal-runner-started-" + std::to_wstring(GetCurrentProcessId());
    // Created before the runner starts, so the name already exists when the runner looks for it.
    // Being manual-reset, it stays set even if signalled before the wait begins.
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    const std::wstring resultFile = TempFolder() + L"removal-runner-killed.txt";
    HANDLE process = StartRunner(resultFile, name);
    if (process != nullptr) {
        HANDLE waits[2] = {started, process};
        // Waiting on the process too avoids a full minute's delay when the runner dies before
        // signalling. The delay before the kill counts from the signal, not from process creation,
        // and a runner that finishes within it is not killed.
        if (WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0) {
            if (WaitForSingleObject(process, milliseconds) == WAIT_TIMEOUT) TerminateProcess(process, 9);
        }
        // TerminateProcess returns before the process is gone, so its end is awaited before its
        // children are looked for.
        WaitForSingleObject(process, 60000);
        // A stopping tool whose start was cut short with its parent may be left stuck by Wine,
        // holding the output of the test run open: it goes with its parent.
        const DWORD runner = GetProcessId(process);
        win32::UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W entry = {};
        // Process32FirstW fails unless the structure's size is set beforehand.
        entry.dwSize = sizeof entry;
        for (BOOL more = snapshot && Process32FirstW(snapshot.Get(), &entry); more;
             more = Process32NextW(snapshot.Get(), &entry)) {
            if (entry.th32ParentProcessID != runner) continue;
            win32::UniqueKernelHandle child(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
            if (!child) continue;
            TerminateProcess(child.Get(), 9);
            WaitForSingleObject(child.Get(), 10000);
        }
        CloseHandle(process);
    }
    CloseHandle(started);
    DeleteFileW(resultFile.c_str());
}

FileLockedByOtherProcess::FileLockedByOtherProcess(const std::wstring& file, const std::wstring& program, DWORD share)
{
    m_name = L"uninstall-test-lock-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (m_name + L"-ready").c_str());
    // Both events exist before the holder starts, so it can find them by name. This one is kept
    // for the destructor, while the ready event is closed once the start has been judged.
    m_release = CreateEventW(nullptr, TRUE, FALSE, (m_name + L"-release").c_str());
    std::wstring line = L"\"" + (program.empty() ? LockHolderProgram() : program) + L"\" \"" + file + L"\" " + m_name;
    if (share != 0) line += L" " + std::to_wstring(share);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        m_process = process.hProcess;
        HANDLE waits[2] = {ready, m_process};
        // True only if the holder reported ready. If it ended first or took over 30 seconds,
        // m_holding is false, and a test relying on the lock should check that.
        m_holding = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
    }
    CloseHandle(ready);
}

// Passing 0 checks without waiting. A holder that was never started gives false, not "ended".
bool FileLockedByOtherProcess::EndsWithin(DWORD milliseconds) const
{
    return m_process != nullptr && WaitForSingleObject(m_process, milliseconds) == WAIT_OBJECT_0;
}

FileLockedByOtherProcess::~FileLockedByOtherProcess()
{
    // The signal must come before the wait, or the wait would run its full 30 seconds. Waiting for
    // the process to end means its hold on the file is normally gone when the destructor returns.
    if (m_release) SetEvent(m_release);
    if (m_process) {
        WaitForSingleObject(m_process, 30000);
        CloseHandle(m_process);
    }
    if (m_release) CloseHandle(m_release);
}

}  // namespace uninstall_test
