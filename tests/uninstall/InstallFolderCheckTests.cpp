// The check before the installation folder is removed: it must show that it is the product's, and
// neither its text nor its real location may be protected; and runs cut short at any moment.
#include "DirectoryRemover.h"
#include "RemovalFixture.h"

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

        m_remover.RemoveInstallDirectory();

        const InstallFolderCheck& check = m_remover.Report().folder;
        EXPECT_EQ(check.accepted, c.accepted) << check.refusal;
        EXPECT_EQ(check.value, install);
        EXPECT_EQ(check.realPath + L"\\", install);
        EXPECT_EQ(Exists(install), !c.accepted);
        if (!c.accepted) {
            EXPECT_FALSE(check.refusal.empty());
            EXPECT_EQ(m_remover.PassCount(), 0);
            EXPECT_TRUE(PendingOperations().empty());
            for (const wchar_t* file : c.files) EXPECT_EQ(ReadTextFile(install + file), "content") << Narrow(file);
        }
    }
}

TEST_F(RemoveInstallDirectoryTest, FolderHoldingTheRunningProgramIsTheProducts)
{
    // The uninstaller as it ships: inside the installation folder, which holds no Fixora.exe.
    const std::wstring install = m_root + L"\x5B89\x88C5\\";
    WriteTextFile(install + L"data\\settings.ini", "settings");
    MakeFolders(install + L"tools");
    ASSERT_TRUE(CopyFileW((ModuleFolder() + L"uninstall_removal_runner.exe").c_str(),
                          (install + L"tools\\uninstall_removal_runner.exe").c_str(), FALSE));
    SetInstallPathWide(install);
    const std::wstring result = m_root + L"result.txt";
    std::wstring line = L"\"" + install + L"tools\\uninstall_removal_runner.exe\" \"" + result + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, m_root.c_str(), &startup, &process));
    WaitForSingleObject(process.hProcess, 120000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    EXPECT_EQ(ReadTextFile(result).substr(4), "4 1\n");
    EXPECT_FALSE(Exists(install + L"data\\settings.ini"));
    // The same folder checked from a program outside it: nothing shows it is the product's.
    WriteTextFile(install + L"data\\settings.ini", "settings");
    EXPECT_FALSE(DirectoryRemover::CheckInstallFolder(install).accepted);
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

        m_remover.RemoveInstallDirectory();

        EXPECT_EQ(m_remover.Report().folder.accepted, c.accepted) << m_remover.Report().folder.refusal;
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
            WriteTextFile(install + L"d" + std::to_wstring(i % 30) + L"\\" + std::to_wstring(i) + L"\xD55C.bin", "data");
        WriteTextFile(install + L"sub\\a\xFF3C..\xFF3C..\xFF3C..\xFF3Cvictim\\inner.txt", "inside");
        ASSERT_EQ(RunUnix("ln -s '" + UnixPath(m_root + L"victim") + "' '" + UnixPath(install) + "/linked'"), 0u);
        PointInstallPathAt(install);

        RunRemovalAndKill(delay);
        const bool stillTheProducts = Exists(install + L"Fixora.exe");
        m_remover.RemoveInstallDirectory();

        EXPECT_EQ(ReadTextFile(m_root + L"victim\\precious.txt"), "precious");
        EXPECT_EQ(m_remover.Report().folder.accepted, stillTheProducts);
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
