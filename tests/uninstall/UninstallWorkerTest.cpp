// The worker sequence: its reports and removals in order, and real runs against the prefix.
#include "uninstall/UninstallWorker.h"
#include "tests/uninstall/RegistryLinks.h"
#include "tests/uninstall/RemovalReport.h"
#include "tests/uninstall/UninstallTestSupport.h"
#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace uninstall_test;

namespace {

using product::kInstallKey;
using product::kInstallPathValue;
using product::kMainKey;
using product::kUninstallEntry;
using product::kVersionValue;

// Records what the worker shows, in order, and before each report what the removal has done
// since the one before: the Start-menu folder `watched` gone, the installation folder checked.
class RecordingSite : public IUninstallSite {
public:
    explicit RecordingSite(const RemovalReport& report, std::wstring watched = std::wstring())
        : m_report(report), m_watched(std::move(watched))
    {
    }
    void SetProgress(int percent) override { Record("progress " + std::to_string(percent)); }
    void ShowFinishPage() override { Record("finish page"); }
    void SendUninstallFinished() override { Record("finished"); }

    // Filled without a lock: the tests read it after the run has returned or its thread has been
    // waited for.
    std::vector<std::string> events;
    std::vector<std::wstring> goneFolders;

private:
    // Called on the worker's thread, between its removals.
    void Record(const std::string& report)
    {
        if (!m_watched.empty() && goneFolders.empty() && !Exists(m_watched)) {
            goneFolders.push_back(m_watched);
            events.push_back("tree " + Narrow(m_watched) + " gone");
        }
        const FolderJudgment& check = m_report.folder;
        if (!m_bChecked && (check.accepted || !check.refusal.empty())) {
            m_bChecked = true;
            events.push_back("install folder checked");
        }
        events.push_back(report);
    }

    const RemovalReport& m_report;
    const std::wstring m_watched;
    bool m_bChecked = false;
};

std::wstring ShellFolder(int csidl)
{
    wchar_t buffer[MAX_PATH] = {};
    // FALSE asks for the path without creating a missing folder.
    SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE);
    return std::wstring(buffer) + L"\\";
}

// The user's Start-menu folder of the product, spelt out from the user's name.
std::wstring ExpectedStartMenuFolder()
{
    wchar_t user[256] = {};
    GetEnvironmentVariableW(L"USERNAME", user, 256);
    return L"C:\\users\\" + std::wstring(user) + L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Mendara\\";
}

std::vector<std::string> ExpectedEvents()
{
    std::vector<std::string> events = {
        "progress 10",
        "tree " + Narrow(ExpectedStartMenuFolder()) + " gone",
        "install folder checked",
        "progress 20",
    };
    for (int p = 20; p <= 100; ++p) events.push_back("progress " + std::to_string(p));
    events.push_back("finish page");
    events.push_back("finished");
    return events;
}

// The bar's values among what the worker showed, in order.
std::vector<int> BarValues(const std::vector<std::string>& events)
{
    std::vector<int> values;
    for (const std::string& event : events)
        if (event.compare(0, 9, "progress ") == 0) values.push_back(std::stoi(event.substr(9)));
    return values;
}

DWORD RunDirectly(IUninstallSite& site, IRemovalSink& record)
{
    RunUninstall(site, record);
    return 1;
}

// Lent to the worker, which shares in what it is given: the test keeps them and waits for the end.
template <typename T>
std::shared_ptr<T> Lent(T& kept)
{
    return std::shared_ptr<T>(&kept, [](T*) {});
}

// As the program does it: a worker on a thread of its own, waited for until it has ended.
DWORD RunOnThread(IUninstallSite& site, IRemovalSink& record)
{
    UninstallWorker worker;
    if (!worker.Start(Lent(site), Lent(record))) return 0;
    if (WaitForSingleObject(worker.Handle(), 60000) != WAIT_OBJECT_0) return 0;
    EXPECT_FALSE(worker.IsRunning());
    return 1;
}

// Creates the key along with any missing parents. Errors are not reported and show up in the
// checks that read the value back.
void SetString(HKEY root, const char* key, const char* name, const char* value)
{
    HKEY opened = nullptr;
    if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(strlen(value) + 1));
    RegCloseKey(opened);
}

// A key that exists but cannot be opened for reading counts as missing too.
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
    // One byte of the zeroed buffer is held back, so a value stored without its NUL still ends
    // properly. A value longer than 255 bytes fails to be read and gives "<missing>".
    DWORD size = sizeof buffer - 1;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return "<missing>";
    LONG result = RegQueryValueExA(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    // The marker text keeps a missing value apart from one that is present but empty.
    return result == ERROR_SUCCESS ? std::string(buffer) : "<missing>";
}

void ResetProductRegistry()
{
    // SHDeleteKeyA takes the subkeys along, where RegDeleteKeyA would refuse a key that has some.
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallEntry);
    // The product's own key, above its installation's.
    const std::string installKey = kInstallKey;
    // Cutting at the last backslash gives the parent key, as "A\B\C" gives "A\B", so everything
    // the tests put beside the installation's key goes as well.
    SHDeleteKeyA(HKEY_CURRENT_USER, installKey.substr(0, installKey.rfind('\\')).c_str());
}

}  // namespace

TEST(UninstallWorker, ReportsAndCallsInOrder)
{
    struct Case {
        const char* how;
        DWORD (*run)(IUninstallSite&, IRemovalSink&);
    } cases[] = {{"called directly", RunDirectly}, {"on its own thread", RunOnThread}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // No installation registered: the installation folder is checked and refused.
        ResetProductRegistry();
        // The product's Start-menu folder, empty: nothing in it stays, so it goes.
        RemoveTree(ExpectedStartMenuFolder());
        MakeFolders(ExpectedStartMenuFolder());
        RemovalReport report;
        RecordingSite site(report, ExpectedStartMenuFolder());
        EXPECT_EQ(c.run(site, report), 1u);
        EXPECT_EQ(site.events, ExpectedEvents());
        // The installation folder is judged before anything goes; with none registered, the
        // uninstall entry goes, and the Start-menu folder after it.
        const auto at = [&report](RemovalEvent event) {
            return std::find(report.events.begin(), report.events.end(), event) - report.events.begin();
        };
        EXPECT_LT(at(RemovalEvent::FolderRefused), at(RemovalEvent::UninstallEntry));
        EXPECT_LT(at(RemovalEvent::UninstallEntry), at(RemovalEvent::StartMenuRemoved));
        EXPECT_LT(at(RemovalEvent::StartMenuRemoved), static_cast<std::ptrdiff_t>(report.events.size()));
        int reports = 0;
        for (const std::string& event : site.events) reports += event.compare(0, 9, "progress ") == 0;
        EXPECT_EQ(reports, 83);
    }
}

TEST(UninstallWorker, AWorkerWithoutSiteOrRecordStartsNothing)
{
    RemovalReport report;
    RecordingSite site(report);
    UninstallWorker worker;
    EXPECT_FALSE(worker.Start(nullptr, nullptr));
    EXPECT_FALSE(worker.Start(Lent(site), nullptr));
    EXPECT_FALSE(worker.Start(nullptr, Lent(report)));
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(site.events.empty());
    EXPECT_TRUE(report.events.empty());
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
            SetString(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", (Narrow(install) + "uninst.exe").c_str());
            SetString(HKEY_LOCAL_MACHINE, (std::string(kUninstallEntry) + "\\Details").c_str(), "Size", "1");
            SetString(HKEY_CURRENT_USER, kInstallKey, kInstallPathValue, Narrow(install).c_str());
            SetString(HKEY_CURRENT_USER, kInstallKey, kVersionValue, "3.1.0");
            SetString(HKEY_CURRENT_USER, kInstallKey, "Channel", "web");
            SetString(HKEY_CURRENT_USER, kMainKey, product::kPayValue, "0");
            SetString(HKEY_CURRENT_USER, kMainKey, product::kCouponValue, "1");
            WriteTextFile(install + L"Fixora.exe", "program");
            ASSERT_TRUE(WriteShortcut(desktop + L"Mendara.lnk", install + L"Fixora.exe"));
            ASSERT_TRUE(WriteShortcut(startMenu + L"Mendara\\Mendara.lnk", install + L"Fixora.exe"));
            ASSERT_TRUE(WriteShortcut(startMenu + L"Mendara\\Tools\\Help.lnk", install + L"help\\index.html"));
            WriteTextFile(install + L"skin\\a.png", "image");
        }
        RemovalReport report;
        RecordingSite site(report);

        EXPECT_EQ(RunOnThread(site, report), 1u);

        // 10, 20, then, when there is a folder to walk, its share on the way to 99, and the
        // closing run from there to 100: never back.
        const std::vector<int> bar = BarValues(site.events);
        ASSERT_GE(bar.size(), 3u);
        EXPECT_EQ(bar[0], 10);
        EXPECT_EQ(bar[1], 20);
        EXPECT_EQ(bar.back(), 100);
        EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
        // The walk's first step comes right after 20; without a folder the closing run begins
        // at 20.
        EXPECT_EQ(bar[2] > 20, c.installed);
        if (!c.installed) {
            EXPECT_EQ(bar.size(), 83u);
        }
        EXPECT_EQ(site.events.back(), "finished");
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
        EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kInstallKey, kVersionValue), "<missing>");
        EXPECT_FALSE(Exists(desktop + L"Mendara.lnk"));
        EXPECT_FALSE(Exists(startMenu + L"Mendara"));
        EXPECT_FALSE(Exists(install));
        EXPECT_EQ(ReadTextFile(publicDesktop + L"Mendara.lnk"), "all users");
        EXPECT_EQ(ReadTextFile(programs + L"Mendara\\Mendara.lnk"), "programs");
        EXPECT_EQ(ReadTextFile(desktop + L"Other.lnk"), "other");
        if (c.installed) {
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kInstallKey, kInstallPathValue), Narrow(install));
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kInstallKey, "Channel"), "web");
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kMainKey, product::kPayValue), "0");
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kMainKey, product::kCouponValue), "1");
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
    const std::wstring install = root + L"install\\";
    ResetProductRegistry();
    WriteTextFile(install + L"Fixora.exe", "program");
    SetInstallPathWide(install);
    ASSERT_TRUE(WriteShortcut(startMenu + L"\\Mendara\\Mendara.lnk", install + L"Fixora.exe"));
    WriteTextFile(root + L"Zoe E\\Start Menu\\Mendara\\Mendara.lnk", "look-alike");
    RemovalReport report;
    RecordingSite site(report, startMenu + L"\\Mendara\\");
    {
        ShellFolderRedirected redirected(L"Start Menu", startMenu);

        RunUninstall(site, report);
    }

    EXPECT_EQ(site.goneFolders, std::vector<std::wstring>(1, startMenu + L"\\Mendara\\"));
    EXPECT_FALSE(Exists(startMenu + L"\\Mendara"));
    EXPECT_TRUE(Exists(startMenu));
    EXPECT_EQ(ReadTextFile(root + L"Zoe E\\Start Menu\\Mendara\\Mendara.lnk"), "look-alike");
    ResetProductRegistry();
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
    const std::wstring install = root + L"install\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProductRegistry();
        WriteTextFile(install + L"Fixora.exe", "program");
        SetInstallPathWide(install);
        ASSERT_TRUE(WriteShortcut(c.folder + L"\\Mendara.lnk", install + L"Fixora.exe"));
        RemovalReport report;
        RecordingSite site(report);
        {
            ShellFolderRedirected redirected(L"Start Menu", c.startMenu);
            RunUninstall(site, report);
        }
        EXPECT_EQ(!Exists(c.folder + L"\\Mendara.lnk"), c.removed);
        if (!c.removed) RemoveTree(c.folder + L"\\Mendara.lnk");
    }
    EXPECT_EQ(ReadTextFile(root + L"victim\\precious.txt"), "precious");
    ResetProductRegistry();
    RemoveTree(L"C:\\windows\\Mendara");
    RemoveTree(L"C:\\users\\Mendara");
    ClearPendingOperations();
    RemoveTree(root);
}

TEST(UninstallWorker, ADesktopMovedIntoTheSystemsFoldersLosesNothing)
{
    // The desktop's place is a value the user may set: pointed at the system folder, even a
    // shortcut there that leads into the installation stays.
    const std::wstring root = FreshFolder(L"worker-desktop-system");
    const std::wstring install = root + L"install\\";
    const std::wstring planted = L"C:\\windows\\system32\\Mendara.lnk";
    ResetProductRegistry();
    WriteTextFile(install + L"Fixora.exe", "program");
    SetInstallPathWide(install);
    ASSERT_TRUE(WriteShortcut(planted, install + L"Fixora.exe"));
    RemovalReport report;
    UnseenSite site;
    {
        ShellFolderRedirected redirected(L"Desktop", L"C:\\windows\\system32");
        RunUninstall(site, report);
    }
    EXPECT_TRUE(Exists(planted));
    EXPECT_NE(std::find(report.events.begin(), report.events.end(), RemovalEvent::DesktopRefused), report.events.end());
    EXPECT_FALSE(Exists(install));
    DeleteFileW(planted.c_str());
    ResetProductRegistry();
    ClearPendingOperations();
    RemoveTree(root);
}

TEST(UninstallWorker, TheStartMenuFolderLosesOnlyTheProductsShortcuts)
{
    // The product's Start-menu folder is the user's to add to: only the product's shortcuts go,
    // those that lead into the accepted installation folder, with the folders they leave empty;
    // whatever else is in it stays, and so does the folder that holds it, not left to the restart.
    const std::wstring menu = ExpectedStartMenuFolder();
    const std::wstring root = FreshFolder(L"worker-start-menu-shortcuts");
    const std::wstring install = root + L"install\\";
    const std::wstring victim = root + L"vendor\\license.dat";
    enum class Added {
        Nothing,
        UsersNote,
        ShortcutElsewhere,
        TextNamedAsAShortcut,
        SecondNameOfAVendorsFile,
        LinkToAVendorsFile,
        LinkToAFolder
    };
    struct Case {
        const char* what;
        Added added;
        bool installed;      // an accepted installation folder
        std::wstring stays;  // what stays, below the menu folder; empty: the folder goes whole
    } cases[] = {
        {"only the product's shortcuts", Added::Nothing, true, L""},
        {"a note of the user's beside them", Added::UsersNote, true, L"Notes\\note.txt"},
        {"a shortcut to another vendor's file", Added::ShortcutElsewhere, true, L"Notes\\Vendor.lnk"},
        {"a text file named as a shortcut", Added::TextNamedAsAShortcut, true, L"Notes\\Text.lnk"},
        {"a second name of another vendor's file", Added::SecondNameOfAVendorsFile, true, L"Notes\\Second.lnk"},
        {"a link to another vendor's file", Added::LinkToAVendorsFile, true, L"Notes\\Linked.lnk"},
        {"a link to a folder", Added::LinkToAFolder, true, L"Notes\\Folder"},
        {"no installation accepted", Added::Nothing, false, L"Mendara.lnk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProductRegistry();
        ClearPendingOperations();
        RemoveTree(menu);
        WriteTextFile(victim, "license");
        WriteTextFile(install + L"Fixora.exe", "program");
        if (c.installed) SetInstallPathWide(install);
        ASSERT_TRUE(WriteShortcut(menu + L"Mendara.lnk", install + L"Fixora.exe"));
        ASSERT_TRUE(WriteShortcut(menu + L"Tools\\Help.lnk", install + L"help\\index.html"));
        ASSERT_TRUE(WriteShortcut(menu + L"Notes\\Readme.lnk", install + L"readme.txt"));
        const std::wstring added = menu + c.stays;
        switch (c.added) {
        case Added::Nothing: break;
        case Added::UsersNote: WriteTextFile(added, "note"); break;
        case Added::ShortcutElsewhere: ASSERT_TRUE(WriteShortcut(added, victim)); break;
        case Added::TextNamedAsAShortcut: WriteTextFile(added, "text"); break;
        case Added::SecondNameOfAVendorsFile:
            ASSERT_EQ(RunUnix("ln '" + UnixPath(victim) + "' '" + UnixPath(added) + "'"), 0u);
            break;
        case Added::LinkToAVendorsFile:
            ASSERT_EQ(RunUnix("ln -s '" + UnixPath(victim) + "' '" + UnixPath(added) + "'"), 0u);
            break;
        case Added::LinkToAFolder:
            ASSERT_EQ(RunUnix("ln -s '" + UnixPath(root + L"vendor") + "' '" + UnixPath(added) + "'"), 0u);
            break;
        }
        RemovalReport report;
        UnseenSite site;
        RunUninstall(site, report);

        EXPECT_EQ(ReadTextFile(victim), "license");
        EXPECT_EQ(Exists(menu), !c.stays.empty());
        if (!c.stays.empty()) {
            EXPECT_TRUE(Exists(added)) << Narrow(added);
        }
        // The installation's own shortcuts went wherever one was accepted, with the folder that
        // held nothing else.
        EXPECT_EQ(Exists(menu + L"Tools"), !c.installed);
        EXPECT_EQ(Exists(menu + L"Notes\\Readme.lnk"), !c.installed);
        const bool kept =
            std::find(report.events.begin(), report.events.end(), RemovalEvent::StartMenuKept) != report.events.end();
        EXPECT_EQ(kept, !c.stays.empty());
        // Each entry that stays is told: not a shortcut of the product's, or a link left alone.
        const bool linkLeft =
            std::find(report.events.begin(), report.events.end(), RemovalEvent::LinkLeft) != report.events.end();
        EXPECT_EQ(report.notTheProducts.empty() && !linkLeft, c.stays.empty());
        for (const std::wstring& source : PendingSources())
            EXPECT_NE(source.compare(0, menu.size(), menu), 0) << Narrow(source);
        RemoveTree(menu);
    }
    ResetProductRegistry();
    ClearPendingOperations();
    RemoveTree(root);
}

TEST(UninstallWorker, TellsWhatStaysAndKeepsTheEntryOfARefusedFolder)
{
    // What the finish page says comes from here: everything gone, nothing installed, or a folder
    // refused, whose uninstall entry then stays so that the user can try again.
    const std::wstring root = FreshFolder(L"worker-outcome");
    struct Case {
        const char* what;
        std::wstring path;     // "Path", empty for none
        bool holdsTheProduct;  // a Fixora.exe in it
        bool notInstalled;
        bool refused;
        bool entryStays;
    } cases[] = {
        {"installed", root + L"installed\\", true, false, false, false},
        {"no Path", L"", false, true, false, false},
        {"Path names no folder", root + L"missing\\", false, true, false, false},
        {"a folder that is not the product's", root + L"other\\", false, false, true, true},
        {"the Windows folder", L"C:\\windows\\", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProductRegistry();
        ClearPendingOperations();
        SetString(HKEY_LOCAL_MACHINE, kUninstallEntry, "DisplayName", "Mendara");
        if (!c.path.empty()) {
            SetString(HKEY_CURRENT_USER, kInstallKey, kInstallPathValue, Narrow(c.path).c_str());
            SetString(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", (Narrow(c.path) + "uninst.exe").c_str());
        }
        if (c.holdsTheProduct) WriteTextFile(c.path + L"Fixora.exe", "program");
        if (c.refused && c.path.compare(0, root.size(), root) == 0) WriteTextFile(c.path + L"data.txt", "data");

        RemovalReport report;
        UnseenSite site;
        const UninstallOutcome outcome = RunUninstall(site, report);

        EXPECT_EQ(outcome.notInstalled, c.notInstalled);
        EXPECT_EQ(outcome.folderRefused, c.refused);
        EXPECT_EQ(outcome.refusal.empty(), !c.refused && !c.notInstalled) << outcome.refusal;
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry), c.entryStays);
        const bool kept = std::find(report.events.begin(), report.events.end(), RemovalEvent::UninstallEntryKept) !=
                          report.events.end();
        EXPECT_EQ(kept, c.entryStays);
        if (c.holdsTheProduct) {
            EXPECT_EQ(outcome.installFolder + L"\\", c.path);
            EXPECT_FALSE(Exists(c.path));
        }
        EXPECT_EQ(outcome.filesLeftForRestart, 0);
        EXPECT_EQ(outcome.entriesLeftInPlace, 0);
    }
    EXPECT_EQ(ReadTextFile(root + L"other\\data.txt"), "data");
    ResetProductRegistry();
    ClearPendingOperations();
    RemoveTree(root);
}

TEST(UninstallWorker, TheWalksProgressFollowsTheListedEntries)
{
    // 3 folders of 40 files and the product: the share of the listed entries handled grows with
    // the walk to all of them, without a step back once every folder is listed.
    const std::wstring root = FreshFolder(L"worker-progress");
    const std::wstring install = root + L"Mendara\\";
    ResetProductRegistry();
    ClearPendingOperations();
    WriteTextFile(install + L"Fixora.exe", "program");
    for (int folder = 0; folder < 3; ++folder)
        for (int file = 0; file < 40; ++file)
            WriteTextFile(install + L"d" + std::to_wstring(folder) + L"\\f" + std::to_wstring(file) + L".txt", "x");
    SetString(HKEY_CURRENT_USER, kInstallKey, kInstallPathValue, Narrow(install).c_str());
    SetString(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString", (Narrow(install) + "uninst.exe").c_str());

    RemovalReport report;
    RecordingSite site(report);
    // On a thread of its own, as the pane runs it.
    ASSERT_EQ(RunOnThread(site, report), 1u);

    EXPECT_FALSE(Exists(install));
    ASSERT_GT(report.progress.size(), 10u);
    // The bar follows the share from 20 to 99, a step at a time, never back; the closing run
    // takes it on from there.
    const std::vector<int> bar = BarValues(site.events);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    const auto walk = std::count_if(bar.begin(), bar.end(), [](int p) { return p > 20 && p < 99; });
    EXPECT_GT(walk, 20);
    EXPECT_EQ(std::count(bar.begin(), bar.end(), 99), 2);
    EXPECT_EQ(bar.back(), 100);
    const int entries = 1 + 3 + 3 * 40;
    EXPECT_EQ(report.progress.back(), std::make_pair(entries, entries));
    for (size_t i = 1; i < report.progress.size(); ++i) {
        EXPECT_GT(report.progress[i].first, report.progress[i - 1].first);
        EXPECT_GE(report.progress[i].second, report.progress[i - 1].second);
        EXPECT_LE(report.progress[i].first, report.progress[i].second);
    }
    ResetProductRegistry();
    ClearPendingOperations();
    RemoveTree(root);
}

TEST(UninstallWorker, RegistryLinksAreRefusedNeverFollowed)
{
    // The product's key under HKCU, or the key above it, made a link to another vendor's key:
    // that vendor's "Version" stays, and the record says the link was refused.
    const std::wstring victim = L"Software\\OtherVendor-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring installKey = AnsiToWide(kInstallKey);
    const std::wstring productKey = installKey.substr(0, installKey.rfind(L'\\'));
    struct Case {
        const char* what;
        std::wstring link;    // the key made a link, below HKCU
        std::wstring victim;  // where "Version" then lies, below HKCU
    } cases[] = {
        {"the installation's key", installKey, victim},
        {"the product's key above it", productKey, victim + L"\\Install"},
    };
    const std::wstring hive = UserHiveNativeName();
    ASSERT_FALSE(hive.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProductRegistry();
        SHDeleteKeyW(HKEY_CURRENT_USER, victim.c_str());
        SetString(HKEY_CURRENT_USER, Narrow(c.victim).c_str(), kVersionValue, "9.9");
        ASSERT_TRUE(MakeRegistryLink(c.link, hive + L"\\" + victim));
        // Read through the link, the vendor's value shows: the link leads there.
        ASSERT_EQ(ReadString(HKEY_CURRENT_USER, kInstallKey, kVersionValue), "9.9");

        RemovalReport report;
        UnseenSite site;
        RunUninstall(site, report);

        EXPECT_EQ(ReadString(HKEY_CURRENT_USER, Narrow(c.victim).c_str(), kVersionValue), "9.9");
        EXPECT_NE(std::find(report.events.begin(), report.events.end(), RemovalEvent::RegistryLinkRefused),
                  report.events.end());
        EXPECT_EQ(std::find(report.events.begin(), report.events.end(), RemovalEvent::VersionValue),
                  report.events.end());
        DeleteRegistryLink(c.link);
    }
    SHDeleteKeyW(HKEY_CURRENT_USER, victim.c_str());
    ResetProductRegistry();
}

TEST(UninstallWorker, ShellFoldersOnAShareAreRefusedFromTheirText)
{
    // The desktop or the Start menu pointed at a share, here one that leads back to this
    // computer's own drive: nothing on it is touched, so no credentials go there.
    const std::wstring root = L"C:\\mendara-share-menu\\";
    const std::wstring share = L"\\\\localhost\\C$\\mendara-share-menu";
    struct Case {
        const char* what;
        const wchar_t* shellFolder;
        std::wstring file;  // what must stay, through the drive's own path
        // Refused from its text, or, where the system will not give such a folder, unknown.
        RemovalEvent refused;
        RemovalEvent unknown;
    } cases[] = {
        {"the desktop", L"Desktop", root + L"Mendara.lnk", RemovalEvent::DesktopRefused, RemovalEvent::DesktopUnknown},
        {"the Start menu", L"Start Menu", root + L"Mendara\\Mendara.lnk", RemovalEvent::StartMenuRefused,
         RemovalEvent::StartMenuUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProductRegistry();
        ClearPendingOperations();
        WriteTextFile(c.file, "shortcut");
        RemovalReport report;
        UnseenSite site;
        {
            ShellFolderRedirected redirected(c.shellFolder, share);
            RunUninstall(site, report);
        }
        EXPECT_EQ(ReadTextFile(c.file), "shortcut");
        const bool refused = std::find(report.events.begin(), report.events.end(), c.refused) != report.events.end();
        const bool unknown = std::find(report.events.begin(), report.events.end(), c.unknown) != report.events.end();
        EXPECT_TRUE(refused || unknown);
        EXPECT_TRUE(PendingOperations().empty());
    }
    RemoveTree(root);
}

TEST(UninstallWorker, TheDesktopShortcutGoesOnlyAsAPlainFileOfItsOwn)
{
    // What a program with the user's rights can make of the desktop's "Mendara.lnk": a link to
    // another vendor's file, a second name of that file, a folder, a shortcut that leads
    // elsewhere or a file that is none. Only the product's own shortcut goes, a plain file that
    // leads into the accepted installation folder; the other vendor's file stays whole.
    const std::wstring desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
    const std::wstring shortcut = desktop + L"Mendara.lnk";
    const std::wstring root = FreshFolder(L"worker-desktop-shortcut");
    const std::wstring install = root + L"Mendara\\";
    const std::wstring victim = root + L"license.dat";
    enum class Made {
        ShortcutIntoTheInstallation,
        ShortcutElsewhere,
        NoShortcut,
        LinkToAFile,
        SecondName,
        Folder
    };
    struct Case {
        const char* what;
        Made made;
        bool installed;  // an accepted installation folder
        bool removed;
    } cases[] = {
        {"the product's shortcut", Made::ShortcutIntoTheInstallation, true, true},
        {"the product's shortcut, no installation accepted", Made::ShortcutIntoTheInstallation, false, false},
        {"a shortcut to another vendor's file", Made::ShortcutElsewhere, true, false},
        {"a plain file that is no shortcut", Made::NoShortcut, true, false},
        {"a link to another vendor's file", Made::LinkToAFile, true, false},
        {"a second name of another vendor's file", Made::SecondName, true, false},
        {"a folder", Made::Folder, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProductRegistry();
        RemoveTree(shortcut);
        WriteTextFile(victim, "license");
        WriteTextFile(install + L"Fixora.exe", "program");
        if (c.installed) SetInstallPathWide(install);
        switch (c.made) {
        case Made::ShortcutIntoTheInstallation: ASSERT_TRUE(WriteShortcut(shortcut, install + L"Fixora.exe")); break;
        case Made::ShortcutElsewhere: ASSERT_TRUE(WriteShortcut(shortcut, victim)); break;
        case Made::NoShortcut: WriteTextFile(shortcut, "shortcut"); break;
        case Made::LinkToAFile:
            ASSERT_EQ(RunUnix("ln -s '" + UnixPath(victim) + "' '" + UnixPath(shortcut) + "'"), 0u);
            break;
        case Made::SecondName:
            ASSERT_EQ(RunUnix("ln '" + UnixPath(victim) + "' '" + UnixPath(shortcut) + "'"), 0u);
            break;
        case Made::Folder: MakeFolders(shortcut); break;
        }
        RemovalReport report;
        UnseenSite site;
        RunUninstall(site, report);

        EXPECT_EQ(ReadTextFile(victim), "license");
        EXPECT_EQ(!Exists(shortcut), c.removed);
        const bool refused =
            std::find(report.events.begin(), report.events.end(), RemovalEvent::DesktopRefused) != report.events.end();
        EXPECT_EQ(refused, !c.removed);
        RemoveTree(shortcut);
    }
    ResetProductRegistry();
    ClearPendingOperations();
    RemoveTree(root);
}
