// The worker sequence: its reports and calls in order, and real runs against the prefix.
#include "uninstall/DirectoryRemover.h"
#include "tests/uninstall/UninstallTestSupport.h"
#include "uninstall/UninstallWorker.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

using namespace uninstall_test;

namespace {

const char* const kUninstallEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\LumFixora";
const char* const kInstallKey = "Software\\LumFixora\\Install";
const char* const kMainKey = "Software\\LumFixora\\Main";

// Records every call the worker makes, in order.
class RecordingSite : public IUninstallSite {
public:
    void SetProgress(int percent) override { events.push_back("progress " + std::to_string(percent)); }
    void DeleteDirectoryTree(const char* folder) override { events.push_back(std::string("narrow tree ") + folder); }
    void DeleteDirectoryTree(const wchar_t* folder) override
    {
        events.push_back("tree " + Narrow(folder));
        wideFolders.push_back(folder);
    }
    void RemoveInstallDirectory() override { events.push_back("remove install folder"); }
    void ShowFinishPage() override { events.push_back("finish page"); }
    void SendUninstallFinished() override { events.push_back("finished"); }

    std::vector<std::string> events;
    std::vector<std::wstring> wideFolders;
};

// The pane's removal operations for real; the rest recorded.
class RemovingSite : public RecordingSite {
public:
    void DeleteDirectoryTree(const char* folder) override { remover.DeleteDirectoryTree(folder); }
    void DeleteDirectoryTree(const wchar_t* folder) override { remover.DeleteDirectoryTree(folder); }
    void RemoveInstallDirectory() override { remover.RemoveInstallDirectory(); }

    DirectoryRemover remover;
};

std::wstring ShellFolder(int csidl)
{
    wchar_t buffer[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE);
    return std::wstring(buffer) + L"\\";
}

std::vector<std::string> ExpectedEvents()
{
    wchar_t user[256] = {};
    GetEnvironmentVariableW(L"USERNAME", user, 256);
    std::vector<std::string> events = {
        "progress 10",
        "tree " + Narrow(L"C:\\users\\" + std::wstring(user) +
                         L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Mendara\\"),
        "progress 20",
        "remove install folder",
    };
    for (int p = 20; p <= 100; ++p) events.push_back("progress " + std::to_string(p));
    events.push_back("finish page");
    events.push_back("finished");
    return events;
}

DWORD RunDirectly(IUninstallSite& site)
{
    return RunUninstall(site);
}

// As the pane does it: a thread whose argument is the pane seen as its site.
DWORD RunOnThread(IUninstallSite& site)
{
    HANDLE thread = CreateThread(nullptr, 0, UninstallWorker, static_cast<IUninstallSite*>(&site), 0, nullptr);
    if (thread == nullptr) return 0;
    WaitForSingleObject(thread, 60000);
    DWORD result = 0;
    GetExitCodeThread(thread, &result);
    CloseHandle(thread);
    return result;
}

void SetString(HKEY root, const char* key, const char* name, const char* value)
{
    HKEY opened = nullptr;
    if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(strlen(value) + 1));
    RegCloseKey(opened);
}

bool KeyExists(HKEY root, const char* key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

// The value's text, or "<missing>".
std::string ReadString(HKEY root, const char* key, const char* name)
{
    char buffer[256] = {};
    DWORD size = sizeof buffer - 1;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return "<missing>";
    LONG result = RegQueryValueExA(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    return result == ERROR_SUCCESS ? std::string(buffer) : "<missing>";
}

void ResetProductRegistry()
{
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallEntry);
    SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\LumFixora");
}

}  // namespace

TEST(UninstallWorker, ReportsAndCallsInOrder)
{
    struct Case {
        const char* how;
        DWORD (*run)(IUninstallSite&);
    } cases[] = {{"called directly", RunDirectly}, {"on its own thread", RunOnThread}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RecordingSite site;
        EXPECT_EQ(c.run(site), 1u);
        EXPECT_EQ(site.events, ExpectedEvents());
        int reports = 0;
        for (const std::string& event : site.events) reports += event.compare(0, 9, "progress ") == 0;
        EXPECT_EQ(reports, 83);
    }
}

TEST(UninstallWorker, ThreadWithoutSiteEndsAtOnce)
{
    EXPECT_EQ(UninstallWorker(nullptr), 1u);
}

TEST(UninstallWorker, RealRunRemovesTheProductAndNothingElse)
{
    struct Case {
        const char* what;
        bool installed;
    } cases[] = {{"installed", true}, {"not installed", false}};
    const std::wstring desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
    const std::wstring startMenu = ShellFolder(CSIDL_STARTMENU);
    const std::wstring publicDesktop = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    const std::wstring programs = ShellFolder(CSIDL_PROGRAMS);
    const std::wstring root = FreshFolder(L"worker-real-run");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProductRegistry();
        ClearPendingOperations();
        RemoveTree(startMenu + L"Mendara");
        const std::wstring install = root + L"Mendara\\";
        // What an installation leaves behind, and what must survive its removal.
        WriteTextFile(publicDesktop + L"Mendara.lnk", "all users");
        WriteTextFile(programs + L"Mendara\\Mendara.lnk", "programs");
        WriteTextFile(desktop + L"Other.lnk", "other");
        if (c.installed) {
            SetString(HKEY_LOCAL_MACHINE, kUninstallEntry, "DisplayName", "Mendara");
            SetString(HKEY_LOCAL_MACHINE, (std::string(kUninstallEntry) + "\\Details").c_str(), "Size", "1");
            SetString(HKEY_CURRENT_USER, kInstallKey, "Path", Narrow(install).c_str());
            SetString(HKEY_CURRENT_USER, kInstallKey, "Version", "3.1.0");
            SetString(HKEY_CURRENT_USER, kInstallKey, "Channel", "web");
            SetString(HKEY_CURRENT_USER, kMainKey, "pay", "0");
            SetString(HKEY_CURRENT_USER, kMainKey, "uninstCoupon", "1");
            WriteTextFile(desktop + L"Mendara.lnk", "shortcut");
            WriteTextFile(startMenu + L"Mendara\\Mendara.lnk", "start");
            WriteTextFile(startMenu + L"Mendara\\Tools\\Help.lnk", "help");
            WriteTextFile(install + L"Fixora.exe", "program");
            WriteTextFile(install + L"skin\\a.png", "image");
        }
        RemovingSite site;

        EXPECT_EQ(RunOnThread(site), 1u);

        int reports = 0;
        for (const std::string& event : site.events) reports += event.compare(0, 9, "progress ") == 0;
        EXPECT_EQ(reports, 83);
        EXPECT_EQ(site.events.back(), "finished");
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
        EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kInstallKey, "Version"), "<missing>");
        EXPECT_FALSE(Exists(desktop + L"Mendara.lnk"));
        EXPECT_FALSE(Exists(startMenu + L"Mendara"));
        EXPECT_FALSE(Exists(install));
        EXPECT_EQ(ReadTextFile(publicDesktop + L"Mendara.lnk"), "all users");
        EXPECT_EQ(ReadTextFile(programs + L"Mendara\\Mendara.lnk"), "programs");
        EXPECT_EQ(ReadTextFile(desktop + L"Other.lnk"), "other");
        if (c.installed) {
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kInstallKey, "Path"), Narrow(install));
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kInstallKey, "Channel"), "web");
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kMainKey, "pay"), "0");
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kMainKey, "uninstCoupon"), "1");
        } else {
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kInstallKey));
        }
        DeleteFileW((publicDesktop + L"Mendara.lnk").c_str());
        RemoveTree(programs + L"Mendara");
        DeleteFileW((desktop + L"Other.lnk").c_str());
    }
    ResetProductRegistry();
    ClearPendingOperations();
    SetCurrentDirectoryW(TempFolder().c_str());
    RemoveTree(root);
}

TEST(UninstallWorker, StartMenuFolderReachesTheRemovalInItsOwnText)
{
    // A Start menu in a profile whose name code page 936 cannot spell, and the look-alike that a
    // conversion to the code page would lead to.
    const std::wstring root = FreshFolder(L"worker-start-menu");
    const std::wstring startMenu = root + L"Zo\x00EB \x0395\xD55C\\Start Menu";
    WriteTextFile(startMenu + L"\\Mendara\\Mendara.lnk", "start");
    WriteTextFile(root + L"Zoe E\\Start Menu\\Mendara\\Mendara.lnk", "look-alike");
    ResetProductRegistry();
    RecordingSite recorded;
    RemovingSite removing;
    {
        ShellFolderRedirected redirected(L"Start Menu", startMenu);

        RunUninstall(recorded);
        RunUninstall(removing);
    }

    EXPECT_EQ(recorded.wideFolders, std::vector<std::wstring>(1, startMenu + L"\\Mendara\\"));
    EXPECT_FALSE(Exists(startMenu + L"\\Mendara"));
    EXPECT_TRUE(Exists(startMenu));
    EXPECT_EQ(ReadTextFile(root + L"Zoe E\\Start Menu\\Mendara\\Mendara.lnk"), "look-alike");
    ClearPendingOperations();
    RemoveTree(root);
}

TEST(UninstallWorker, AStartMenuThatLeadsIntoAProtectedFolderIsNotRemoved)
{
    // The Start menu's place is a value the user may set: its "Mendara" folder is removed only
    // where neither its text nor its real location is protected and it really is "Mendara".
    const std::wstring root = FreshFolder(L"worker-start-menu-guard");
    WriteTextFile(root + L"victim\\precious.txt", "precious");
    MakeFolders(root + L"link-in-menu");
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(L"C:\\windows") + "' '" + UnixPath(root) + "/to-windows'"), 0u);
    ASSERT_EQ(RunUnix("ln -s '" + UnixPath(root + L"victim") + "' '" + UnixPath(root) + "/link-in-menu/Mendara'"), 0u);
    struct Case {
        const char* what;
        std::wstring startMenu;  // the shell-folder value
        std::wstring folder;     // where its "Mendara" really is
        bool removed;
    } cases[] = {
        {"the Windows folder", L"C:\\windows", L"C:\\windows\\Mendara", false},
        {"a link to the Windows folder", root + L"to-windows", L"C:\\windows\\Mendara", false},
        {"the profiles' folder", L"C:\\users", L"C:\\users\\Mendara", false},
        {"the Windows folder in another case", L"c:\\WINDOWS\\", L"C:\\windows\\Mendara", false},
        {"a Mendara that links elsewhere", root + L"link-in-menu", root + L"victim", false},
        {"an ordinary folder", root + L"menu", root + L"menu\\Mendara", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProductRegistry();
        WriteTextFile(c.folder + L"\\Mendara.lnk", "start");
        RemovingSite site;
        {
            ShellFolderRedirected redirected(L"Start Menu", c.startMenu);
            RunUninstall(site);
        }
        EXPECT_EQ(!Exists(c.folder + L"\\Mendara.lnk"), c.removed);
        if (!c.removed) RemoveTree(c.folder + L"\\Mendara.lnk");
    }
    EXPECT_EQ(ReadTextFile(root + L"victim\\precious.txt"), "precious");
    RemoveTree(L"C:\\windows\\Mendara");
    RemoveTree(L"C:\\users\\Mendara");
    ClearPendingOperations();
    RemoveTree(root);
}
