// The uninstall log as support reads it after real runs: a file in use, a refused installation
// folder, a configuration server that answers 404, and a second start beside a running one.
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tests/e2e/InstalledProduct.h"

#include "ProductVersion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// "数据.dat": a name outside ASCII, so the log shows that paths keep their letters.
const char kLockedName[] = "\xE6\x95\xB0\xE6\x8D\xAE.dat";

class UninstallLogTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        std::remove(UninstallLog().c_str());
        std::remove(PreviousUninstallLog().c_str());
    }

    void Start()
    {
        m_program = StartUninstaller();
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &m_main)) << "the main window did not appear";
        ASSERT_TRUE(WaitForFirstFrame(m_main)) << "the main window was not drawn";
    }

    // "welcome_normal_uninst" (no offer is made in these runs), then the close button once the
    // removal has ended, which ends the program.
    void UninstallAndClose()
    {
        Click(m_main.x + 255, m_main.y + 403);
        ASSERT_TRUE(WaitUntil([] { return ReadFile(UninstallLog()).find("removal: finished") != std::string::npos; },
                              60s, 100ms))
            << ReadFile(UninstallLog());
        std::optional<int> code;
        for (int attempt = 0; attempt < 20 && !code; ++attempt) {
            Click(m_main.x + 678, m_main.y + 44);  // "system_close"
            code = m_program.WaitExit(1s);
        }
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);
    }

    WindowGeometry m_main;
};

TEST_F(UninstallLogTest, TellsWhatARunDidWithAFileInUseARefusedFolderAndA404)
{
    // 1. A run with a file held open by another process and a server that answers 404.
    const std::string lockedWindowsPath = InstallFolderWindows() + "\\data\\" + kLockedName;
    e2e::Run({"bash", "-c", "printf 'in use\\n' >\"$0\"", InstallFolder() + "/data/" + kLockedName});
    Process holder({"wine", LockHolderExe(), lockedWindowsPath, "mendara-e2e-log-lock"});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return e2e::Run({"wine", "cmd", "/c", "type", lockedWindowsPath}).exitCode != 0;
        },
        20s, 200ms))
        << "the file was not held";
    {
        std::unique_ptr<ConfigServer> server = ConfigServer::NotFound();
        Start();
        UninstallAndClose();
    }
    holder.Kill();

    // 2. A second run whose "Path" names a folder that holds the user's profile: refused.
    InstallMendara();
    RegSet(kInstallKey, kInstallPathValue, "C:\\users");
    Start();
    UninstallAndClose();

    std::string firstLog = ReadFile(PreviousUninstallLog());
    std::string secondLog = ReadFile(UninstallLog());
    ASSERT_EQ(firstLog.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no UTF-8 mark";
    std::vector<std::string> first = LogLines(firstLog);
    std::vector<std::string> second = LogLines(secondLog);
    SCOPED_TRACE("previous run's log:\n" + firstLog + "\nlast run's log:\n" + secondLog);

    // The start, on the window thread.
    EXPECT_EQ(FindLogLine(first, "window",
                          {"start:", std::string("uninstaller ") + PRODUCT_VERSION_TEXT, "uninst.exe",
                           "ANSI code page 936", "another instance running: no"}),
              0);
    // Nothing is stopped before the user has chosen: the stopping tool comes with the removal.
    EXPECT_EQ(FindLogLine(first, "window", {"taskkill"}), -1);
    // The fetch: the 404 and that the defaults stand; then the decision without an offer.
    int fetch = FindLogLine(first, "window", {"config:", "/config2.txt", "status 404", "defaults stand"});
    EXPECT_GE(fetch, 0);
    int offer = FindLogLine(first, "window", {"offer:", "pay \"0\"", "uninstCoupon \"\"", "switch off", "no offer"});
    EXPECT_GT(offer, fetch);
    // The removal steps, on the worker.
    EXPECT_GT(FindLogLine(first, "worker", {"uninstall entry", "LumFixora", "removed"}), offer);
    EXPECT_GT(FindLogLine(first, "worker", {"removal: stopping tool started"}), offer);
    EXPECT_GE(FindLogLine(first, "worker", {"\"Version\"", "removed"}), 0);
    EXPECT_GE(FindLogLine(first, "worker", {"desktop shortcut", "Desktop\\Mendara.lnk", "removed"}), 0);
    EXPECT_GE(FindLogLine(first, "worker", {"Start-menu folder", "Start Menu\\Mendara\\", "removed"}), 0);
    // The installation folder, the file in use with its name as it is, and what was left for
    // the restart.
    EXPECT_GE(FindLogLine(first, "worker", {"folder:", InstallFolderWindows()}), 0);
    EXPECT_GE(FindLogLine(first, "worker", {lockedWindowsPath, "error 32"}), 0);
    EXPECT_GE(FindLogLine(first, "worker", {"pass 1:", "files", "folders"}), 0);
    EXPECT_GE(FindLogLine(first, "worker", {"restart", "Mendara"}), 0);
    // The end.
    EXPECT_EQ(FindLogLine(first, "window", {"end:", "exit code 0", "elapsed"}), static_cast<int>(first.size()) - 1);

    // The second run: the refused folder, with its value.
    EXPECT_GE(FindLogLine(second, "worker", {"folder:", "\"C:\\users\"", "refused"}), 0);
    // Its uninstall entry stays, for the user to try again.
    EXPECT_GE(FindLogLine(second, "worker", {"uninstall entry", "kept"}), 0);
    EXPECT_EQ(FindLogLine(second, "worker", {"pass 1:"}), -1);
    EXPECT_EQ(FindLogLine(second, "window", {"end:", "exit code 0"}), static_cast<int>(second.size()) - 1);
    EXPECT_TRUE(FileExists(DriveC() + "/users/Public"));
}

TEST_F(UninstallLogTest, AFileInUseIsMovedAsideAndOneHeldOpenGoesAtRestartWhereItLies)
{
    // A read-only file, which can be renamed but not deleted, and a file held open without
    // sharing, which can be neither: as only administrators can change the folders on its path,
    // it is handed to the restart where it lies.
    const std::string movable = InstallFolder() + "/plugins/cleaner/module1.dll";
    const std::string lockedWindowsPath = InstallFolderWindows() + "\\data\\" + kLockedName;
    e2e::Run({"chmod", "a-w", movable});
    e2e::Run({"bash", "-c", "printf 'in use\\n' >\"$0\"", InstallFolder() + "/data/" + kLockedName});
    e2e::Run({"bash", "-c", "rm -rf \"$0\"/Mendara-removed-*", DriveC()});
    const char kSessionManager[] = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager";
    RegDeleteValue(kSessionManager, "PendingFileRenameOperations");
    Process holder({"wine", LockHolderExe(), lockedWindowsPath, "mendara-e2e-aside-lock"});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return e2e::Run({"wine", "cmd", "/c", "type", lockedWindowsPath}).exitCode != 0;
        },
        20s, 200ms))
        << "the file was not held";
    Start();
    UninstallAndClose();
    holder.Kill();

    // The read-only file, under its first aside name, in the one folder made for it on C:.
    const CommandResult asides = e2e::Run({"bash", "-c", "cd \"$0\" && ls -d Mendara-removed-*", DriveC()});
    ASSERT_EQ(asides.exitCode, 0) << "no folder for files in use";
    const std::string aside = asides.output.substr(0, asides.output.find('\n'));
    EXPECT_EQ(aside.size(), std::string("Mendara-removed-").size() + 16) << aside;
    EXPECT_TRUE(FileExists(DriveC() + "/" + aside + "/module1.dll.del"));
    EXPECT_FALSE(FileExists(movable));
    // The held file stays where it was until the restart.
    EXPECT_TRUE(FileExists(InstallFolder() + "/data/" + kLockedName));

    // The system is asked to delete the moved file and its folder.
    const std::optional<std::string> pending = RegQuery(kSessionManager, "PendingFileRenameOperations");
    ASSERT_TRUE(pending.has_value());
    EXPECT_NE(pending->find("C:\\" + aside + "\\module1.dll.del"), std::string::npos) << *pending;
    EXPECT_NE(pending->find("C:\\" + aside + "\\"), std::string::npos) << *pending;

    const std::string log = ReadFile(UninstallLog());
    SCOPED_TRACE(log);
    const std::vector<std::string> lines = LogLines(log);
    EXPECT_GE(FindLogLine(lines, "worker", {"folder \"C:\\" + aside + "\"", "made for files in use"}), 0);
    EXPECT_GE(FindLogLine(lines, "worker", {"module1.dll\"", "moved aside as", "C:\\" + aside + "\\module1.dll.del"}),
              0);
    EXPECT_GE(FindLogLine(lines, "worker", {"\"" + lockedWindowsPath + "\" scheduled for deletion at restart"}), 0);
    EXPECT_EQ(FindLogLine(lines, "worker", {lockedWindowsPath, "left in place"}), -1);
    e2e::Run({"bash", "-c", "rm -rf \"$0\"/Mendara-removed-*", DriveC()});
    RegDeleteValue(kSessionManager, "PendingFileRenameOperations");
}

TEST_F(UninstallLogTest, ASecondStartAddsItsRefusalToTheRunningLog)
{
    Start();
    Process second = StartUninstaller();
    std::optional<int> code = second.WaitExit(20s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 255);
    Click(m_main.x + 678, m_main.y + 44);  // "system_close"
    ASSERT_TRUE(m_program.WaitExit(20s).has_value());

    std::string log = ReadFile(UninstallLog());
    SCOPED_TRACE(log);
    std::vector<std::string> lines = LogLines(log);
    EXPECT_EQ(FindLogLine(lines, "window", {"start:", "another instance running: no"}), 0);
    // The refused start's lines bear its own name among the running one's.
    int refused = FindLogLine(lines, "second", {"start:", "another instance running: yes"});
    EXPECT_GT(refused, 0);
    EXPECT_GT(FindLogLine(lines, "second", {"end:", "refused", "exit code -1"}), refused);
    EXPECT_EQ(FindLogLine(lines, "window", {"another instance running: yes"}), -1);
    EXPECT_EQ(FindLogLine(lines, "window", {"end:", "exit code 0"}), static_cast<int>(lines.size()) - 1);
    EXPECT_FALSE(FileExists(PreviousUninstallLog()));
}

TEST_F(UninstallLogTest, StartsAtOnceLeaveThePreviousLogAsItWasAndOneMarkInTheNew)
{
    // The previous run's log, and six starts at the same moment: one runs, five are refused, and
    // each refusal lands in the log of the one that runs, whichever it is.
    {
        std::ofstream previous(UninstallLog(), std::ios::binary);
        previous << "\xEF\xBB\xBFprevious run\r\n";
    }
    constexpr int kStarts = 6;
    std::vector<Process> starts;
    for (int i = 0; i < kStarts; ++i) starts.push_back(StartUninstaller());
    int refused = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            refused = 0;
            for (Process& p : starts) refused += !p.IsRunning();
            return refused == kStarts - 1;
        },
        60s, 100ms))
        << refused << " of the starts were refused";
    for (Process& p : starts) {
        if (p.IsRunning()) {
            m_program = std::move(p);
            continue;
        }
        std::optional<int> code = p.WaitExit(1s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 255);
    }
    ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &m_main)) << "the main window did not appear";
    ASSERT_TRUE(WaitForFirstFrame(m_main));
    Click(m_main.x + 678, m_main.y + 44);  // "system_close"
    ASSERT_TRUE(m_program.WaitExit(20s).has_value());

    EXPECT_EQ(ReadFile(PreviousUninstallLog()), "\xEF\xBB\xBFprevious run\r\n");
    std::string log = ReadFile(UninstallLog());
    SCOPED_TRACE(log);
    ASSERT_EQ(log.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no UTF-8 mark";
    EXPECT_EQ(log.find("\xEF\xBB\xBF", 3), std::string::npos) << "a second UTF-8 mark";
    std::vector<std::string> lines = LogLines(log);
    EXPECT_EQ(FindLogLine(lines, "window", {"start:", "another instance running: no"}), 0);
    int refusals = 0;
    for (const std::string& line : lines) refusals += line.find("another instance running: yes") != std::string::npos;
    EXPECT_EQ(refusals, kStarts - 1);
    EXPECT_EQ(FindLogLine(lines, "window", {"previous run"}), -1);
}

}  // namespace
}  // namespace e2e
