// The check before the installation folder is removed: it must show that it is the product's, and
// neither its text nor its real location may be protected; and runs cut short at any moment.
#include "uninstall/InstallFolderCheck.h"
#include "uninstall/ProtectedFolders.h"
#include "tests/uninstall/RemovalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uninstall_test;

TEST_F(RemoveInstallDirectoryTest, OnlyAFolderThatShowsItIsTheProductsIsRemoved)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> files;
        std::vector<const wchar_t*> folders;
        bool accepted;
    } cases[] = {
        {"holds Fixora.exe", {L"Fixora.exe", L"a.dll"}, {}, true},
        {"holds it in another case", {L"FIXORA.exe", L"a.dll"}, {}, true},
        {"holds nothing", {}, {}, false},
        {"holds other files", {L"a.dll", L"Fixora.exe.bak", L"Fixora.ex"}, {}, false},
        {"holds it only deeper down", {L"bin\\Fixora.exe"}, {}, false},
        {"holds a folder of that name", {L"a.dll"}, {L"Fixora.exe"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        const std::wstring install = m_root + L"install\\";
        RemoveTree(install);
        MakeFolders(install);
        for (const wchar_t* file : c.files) WriteTextFile(install + file, "content");
        for (const wchar_t* folder : c.folders) MakeFolders(install + folder);
        PointInstallPathAt(install);

        RunRemoval();

        const FolderJudgment& check = m_report.folder;
        EXPECT_EQ(check.accepted, c.accepted) << check.refusal;
        EXPECT_EQ(check.value, install);
        EXPECT_EQ(check.realPath + L"\\", install);
        EXPECT_EQ(Exists(install), !c.accepted);
        if (!c.accepted) {
            EXPECT_FALSE(check.refusal.empty());
            EXPECT_EQ(m_report.PassCount(), 0);
            EXPECT_TRUE(PendingOperations().empty());
            for (const wchar_t* file : c.files) EXPECT_EQ(ReadTextFile(install + file), "content") << Narrow(file);
        }
    }
}

TEST_F(RemoveInstallDirectoryTest, OnlyTheFolderThatHoldsTheRunningProgramItselfIsTheProducts)
{
    // The uninstaller as it ships, directly inside the installation folder, which holds no
    // Fixora.exe; and run from a folder further down, which proves nothing of what lies above.
    struct Case {
        const char* what;
        const wchar_t* programFolder;  // below the folder "Path" names
        bool accepted;
    } cases[] = {
        {"directly inside", L"", true},
        {"one folder further down", L"tools\\", false},
        {"two folders further down", L"Mendara\\bin\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring install = m_root + L"\x5B89\x88C5\\";
        RemoveTree(install);
        WriteTextFile(install + L"data\\settings.ini", "settings");
        WriteTextFile(install + L"OtherProduct\\other.exe", "other");
        const std::wstring program = install + c.programFolder + L"uninstall_removal_runner.exe";
        MakeFolders(install + c.programFolder);
        ASSERT_TRUE(CopyFileW((ModuleFolder() + L"uninstall_removal_runner.exe").c_str(), program.c_str(), FALSE));
        SetInstallPathWide(install);
        const std::wstring result = m_root + L"result.txt";
        std::wstring line = L"\"" + program + L"\" \"" + result + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(
            CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, m_root.c_str(), &startup, &process));
        WaitForSingleObject(process.hProcess, 120000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);

        EXPECT_EQ(ReadTextFile(result).substr(4), c.accepted ? "4 1\n" : "0 0\n");
        EXPECT_EQ(Exists(install + L"data\\settings.ini"), !c.accepted);
        EXPECT_EQ(Exists(install + L"OtherProduct\\other.exe"), !c.accepted);
        DeleteFileW(result.c_str());
    }
    // The same folder checked from a program outside it: even with the administrator's record,
    // nothing in it shows it is the product's.
    const std::wstring install = m_root + L"\x5B89\x88C5\\";
    WriteTextFile(install + L"data\\settings.ini", "settings");
    EXPECT_FALSE(CheckInstallFolder(install, install, GatherProtectedFolders()).Accepted());
}

TEST_F(RemoveInstallDirectoryTest, AKnownFolderOrProfileWithAPlantedProductIsRefused)
{
    // What a program with the user's rights can do: point "Path" at a folder of the system and
    // plant an empty Fixora.exe in it.
    const std::wstring user = L"C:\\users\\" + UserName();
    const std::wstring serial = std::to_wstring(GetCurrentProcessId());
    const std::wstring jurgen = L"C:\\users\\J\u00fcrgen-" + serial;
    const std::wstring andrei = L"C:\\users\\\u0410\u043d\u0434\u0440\u0435\u0439-" + serial;
    struct Case {
        std::wstring folder;  // where the product is planted
        std::wstring value;   // "Path"
    } cases[] = {
        {L"C:\\users\\Public\\Music", L"C:\\users\\Public\\Music"},
        {L"C:\\users\\Public\\Pictures", L"C:\\users\\Public\\Pictures\\"},
        {L"C:\\users\\Public\\Videos", L"c:\\USERS\\public\\videos"},
        {L"C:\\users\\Public\\Downloads", L"C:\\users\\Public\\Downloads"},
        {user + L"\\Downloads", user + L"\\Downloads"},
        {user + L"\\Music", user + L"\\Music"},
        {user + L"\\Favorites", user + L"\\Favorites"},
        {user + L"\\Saved Games", user + L"\\Saved Games"},
        {user + L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp",
         user + L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
        {jurgen, L"C:\\users\\J\u00dcRGEN-" + serial},
        {andrei, L"C:\\users\\\u0410\u041d\u0414\u0420\u0415\u0419-" + serial},
        {L"C:\\windows\\system32", L"\\\\?\\UNC\\localhost\\C$\\windows\\system32"},
        // Under WoW64 the 64-bit ones, which a 32-bit process is not told of.
        {L"C:\\Program Files", L"C:\\Program Files"},
        {L"C:\\Program Files\\Common Files", L"C:\\Program Files\\Common Files\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.value));
        ClearPendingOperations();
        const bool hadProduct = Exists(c.folder + L"\\Fixora.exe");
        WriteTextFile(c.folder + L"\\Fixora.exe", "");
        WriteTextFile(c.folder + L"\\mendara-precious.txt", "precious");
        SetInstallPathWide(c.value);

        RunRemoval();

        EXPECT_FALSE(m_report.folder.accepted);
        EXPECT_EQ(m_report.PassCount(), 0);
        EXPECT_TRUE(PendingOperations().empty());
        EXPECT_TRUE(Exists(c.folder + L"\\Fixora.exe"));
        EXPECT_EQ(ReadTextFile(c.folder + L"\\mendara-precious.txt"), "precious");
        DeleteFileW((c.folder + L"\\mendara-precious.txt").c_str());
        if (!hadProduct) DeleteFileW((c.folder + L"\\Fixora.exe").c_str());
    }
    RemoveTree(jurgen);
    RemoveTree(andrei);
}

TEST_F(RemoveInstallDirectoryTest, AShellFolderMovedElsewhereLeavesBothPlacesProtected)
{
    // The user may point a shell folder anywhere: the folder it named by default stays protected,
    // and so does the one it names now. Each removal runs in a process of its own, started after
    // the value was set, as the uninstaller would be.
    const std::wstring elsewhere = m_root + L"moved-music";
    const std::wstring music = L"C:\\users\\" + UserName() + L"\\Music";
    const std::wstring places[] = {music, elsewhere};
    for (const std::wstring& place : places) {
        SCOPED_TRACE(Narrow(place));
        const bool hadProduct = Exists(place + L"\\Fixora.exe");
        WriteTextFile(place + L"\\Fixora.exe", "");
        WriteTextFile(place + L"\\mendara-precious.txt", "precious");
        PointInstallPathAt(place);
        RunnerResult result;
        {
            ShellFolderRedirected moved(L"My Music", elsewhere);
            result = RunRemovalInProcess(L"zh_CN.UTF-8");
        }
        EXPECT_TRUE(result.finished);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(ReadTextFile(place + L"\\mendara-precious.txt"), "precious");
        DeleteFileW((place + L"\\mendara-precious.txt").c_str());
        if (!hadProduct) DeleteFileW((place + L"\\Fixora.exe").c_str());
    }
}

TEST_F(RemoveInstallDirectoryTest, RealLocationOfTheFolderIsCheckedAsWellAsItsText)
{
    // Folders that only a link in the parent path leads to; each holds what looks like the product.
    const std::wstring inWindows = L"C:\\windows\\mendara-test-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring profile = L"C:\\users\\mendara-profile-" + std::to_wstring(GetCurrentProcessId());
    WriteTextFile(inWindows + L"\\Fixora.exe", "system");
    WriteTextFile(profile + L"\\Fixora.exe", "profile");
    WriteTextFile(m_root + L"real\\app\\Fixora.exe", "program");
    struct Case {
        const char* what;
        std::wstring linkTarget;
        std::wstring below;
        bool accepted;
    } cases[] = {
        {"into the Windows folder", L"C:\\windows", inWindows.substr(11), false},
        {"onto a profile", L"C:\\users", profile.substr(9), false},
        {"onto the profiles themselves", L"C:\\", L"users", false},
        {"to an ordinary folder", m_root + L"real", L"app", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        const std::wstring link = m_root + L"via";
        RunUnix("rm -f '" + UnixPath(m_root) + "/via'");
        ASSERT_EQ(RunUnix("ln -s '" + UnixPath(c.linkTarget) + "' '" + UnixPath(m_root) + "/via'"), 0u);
        PointInstallPathAt(link + L"\\" + c.below);

        RunRemoval();

        EXPECT_EQ(m_report.folder.accepted, c.accepted) << m_report.folder.refusal;
        if (!c.accepted) {
            EXPECT_TRUE(PendingOperations().empty());
        }
    }
    EXPECT_EQ(ReadTextFile(inWindows + L"\\Fixora.exe"), "system");
    EXPECT_EQ(ReadTextFile(profile + L"\\Fixora.exe"), "profile");
    // The ordinary folder went at its real location; the link that led there stays.
    EXPECT_FALSE(Exists(m_root + L"real\\app"));
    EXPECT_TRUE(Exists(m_root + L"real"));
    RemoveTree(inWindows);
    RemoveTree(profile);
}

TEST_F(RemoveInstallDirectoryTest, RunCutShortAtAnyMomentIsFinishedByTheNextAndNothingOutsideIsTouched)
{
    const DWORD delays[] = {0, 5, 20, 60, 150, 400};
    for (DWORD delay : delays) {
        SCOPED_TRACE(delay);
        ClearPendingOperations();
        const std::wstring install = m_root + L"install\\";
        WriteTextFile(m_root + L"victim\\precious.txt", "precious");
        WriteTextFile(install + L"Fixora.exe", "program");
        for (int i = 0; i < 1500; ++i)
            WriteTextFile(install + L"d" + std::to_wstring(i % 30) + L"\\" + std::to_wstring(i) + L"\xD55C.bin",
                          "data");
        WriteTextFile(install + L"sub\\a\xFF3C..\xFF3C..\xFF3C..\xFF3Cvictim\\inner.txt", "inside");
        ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"victim") + "' '" + UnixPath(install) + "/linked'"), 0u);
        PointInstallPathAt(install);

        RunRemovalAndKill(delay);
        const bool stillTheProducts = Exists(install + L"Fixora.exe");
        // The first run may have gone past the uninstall entry; the next one is started where
        // the entry still names the folder, as its installer's repair leaves it.
        SetInstallRecord(install);
        RunRemoval();

        EXPECT_EQ(ReadTextFile(m_root + L"victim\\precious.txt"), "precious");
        EXPECT_EQ(m_report.folder.accepted, stillTheProducts);
        // While the folder still shows it is the product's, the second run finishes the job; the
        // link to the victim, which Wine will not remove as a link, is all that may stay.
        if (stillTheProducts) {
            EXPECT_EQ(EntryNames(install), std::vector<std::wstring>(1, L"linked"));
        }
        for (const std::wstring& source : PendingSources())
            EXPECT_EQ(source.compare(0, install.size(), install), 0) << Narrow(source);
        RemoveTree(install);
    }
}

TEST_F(RemoveInstallDirectoryTest, OnlyTheFolderAnAdministratorRecordedIsTheInstallation)
{
    // "Path" is the user's to write, and so is a planted Fixora.exe: the folder goes only when
    // the uninstall entry that an administrator wrote under HKLM names it too.
    const std::wstring install = m_root + L"install\\";
    const std::wstring planted = m_root + L"OtherVendor\\";
    const std::wstring linkToInstall = m_root + L"link-to-install";
    struct Case {
        const char* what;
        std::wstring path;    // "Path"
        std::wstring record;  // the folder of the entry's "UninstallString"; empty for no entry
        bool accepted;
    } cases[] = {
        {"the record agrees", install, install, true},
        {"the record agrees in another spelling", install, m_root + L"INSTALL", true},
        {"the record names a link to it", install, linkToInstall, false},
        {"no record", install, L"", false},
        {"a planted program, the record elsewhere", planted, install, false},
        {"a planted program, no record", planted, L"", false},
        {"the record names a share", install, L"\\\\localhost\\C$" + install.substr(2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        RemoveTree(install);
        RemoveTree(planted);
        RemoveTree(linkToInstall);
        WriteTextFile(install + L"Fixora.exe", "program");
        WriteTextFile(install + L"data.txt", "data");
        WriteTextFile(planted + L"Fixora.exe", "");
        WriteTextFile(planted + L"keys.dat", "precious");
        ASSERT_EQ(RunUnix("ln -s '" + UnixPath(install) + "' '" + UnixPath(linkToInstall) + "'"), 0u);
        SetInstallPathWide(c.path);
        SetInstallRecord(c.record);

        RunRemoval();

        EXPECT_EQ(m_report.folder.accepted, c.accepted) << m_report.folder.refusal;
        EXPECT_EQ(Exists(install), !c.accepted);
        EXPECT_EQ(ReadTextFile(planted + L"keys.dat"), "precious");
        if (!c.accepted) {
            EXPECT_EQ(m_report.PassCount(), 0);
            EXPECT_TRUE(PendingOperations().empty());
        }
    }
    RemoveTree(linkToInstall);
}

TEST_F(RemoveInstallDirectoryTest, APathOfAnyLengthIsReadWhole)
{
    // Longer than any buffer of the product's other texts, in letters the ANSI code page may not
    // spell; and beside it the folder its first part names, which must stay: a value cut short
    // would name that one.
    const std::wstring shorter = m_root + L"\u5b89\u88c5";
    const std::wstring part(40, L'\u6587');
    const std::wstring install = shorter + L"\\" + part + L"\\" + part + L"\\" + part + L"\\";
    struct Case {
        const char* what;
        std::wstring path;
        bool accepted;
    } cases[] = {
        {"a long folder the record names", install, true},
        {"its first part, which the record does not name", shorter + L"\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPendingOperations();
        WriteTextFile(install + L"Fixora.exe", "program");
        WriteTextFile(shorter + L"\\Fixora.exe", "another's");
        SetInstallPathWide(c.path);
        SetInstallRecord(install);

        RunRemoval();

        EXPECT_EQ(m_report.folder.value, c.path);
        EXPECT_EQ(m_report.folder.accepted, c.accepted) << m_report.folder.refusal;
        EXPECT_FALSE(m_outcome.notInstalled);
        EXPECT_EQ(Exists(install), !c.accepted);
        EXPECT_EQ(ReadTextFile(shorter + L"\\Fixora.exe"), "another's");
    }
    RemoveTree(shorter);
}

TEST_F(RemoveInstallDirectoryTest, APathThatIsNotOnADriveOfThisComputerIsRefusedFromItsText)
{
    // Any look at a share would already send the administrator's credentials there; the value is
    // refused before anything touches it, whatever it would lead to.
    // Short enough for every form to fit the product's registry reads.
    const std::wstring install = L"C:\\mendara-share-test\\";
    const std::wstring drivePath = install.substr(2);  // "\mendara-share-test\"
    const std::wstring cases[] = {
        L"\\\\localhost\\C$" + drivePath,
        L"\\\\127.0.0.1\\c$" + drivePath,
        L"\\\\localhost@8080\\DavWWWRoot" + drivePath,
        L"\\\\?\\UNC\\localhost\\C$" + drivePath,
        L"\\\\?\\C:" + drivePath,
        L"\\\\.\\C:" + drivePath,
        L"\\??\\C:" + drivePath,
        L"//localhost/C$" + drivePath,
    };
    for (const std::wstring& value : cases) {
        SCOPED_TRACE(Narrow(value));
        ClearPendingOperations();
        WriteTextFile(install + L"Fixora.exe", "program");
        SetInstallPathWide(value);
        SetInstallRecord(install);

        RunRemoval();

        EXPECT_FALSE(m_report.folder.accepted);
        EXPECT_EQ(m_report.folder.refusal, "the path is not on a drive of this computer");
        EXPECT_TRUE(m_report.folder.realPath.empty());
        EXPECT_TRUE(m_outcome.folderRefused);
        EXPECT_TRUE(Exists(install + L"Fixora.exe"));
        EXPECT_TRUE(PendingOperations().empty());
    }
    RemoveTree(install);
}
