// The log played against as a user would: links and hard links planted in the temporary folder
// from the Unix side, a temporary folder set inside another vendor's folder, a command line that
// would run commands. Each run of the real program must leave everything but its own log as it was.
#include "tests/e2e/InstalledProduct.h"
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tests/support/UserValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

class LogAttackTest : public EndToEndTest {
protected:
    // Starts the program, waits for its window and closes it; the log is open by then.
    void RunAndClose(const std::vector<std::string>& arguments = {})
    {
        m_program = StartUninstaller(arguments);
        WindowGeometry main;
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &main)) << "the main window did not appear";
        ASSERT_TRUE(WaitForFirstFrame(main));
        std::optional<int> code;
        for (int attempt = 0; attempt < 20 && !code; ++attempt) {
            Click(main.x + 678, main.y + 44);  // "system_close"
            code = m_program.WaitExit(1s);
        }
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);
    }
};

std::string Temp()
{
    return UserFolder() + "/Temp";
}

void Shell(const std::string& script)
{
    ASSERT_EQ(e2e::Run({"bash", "-c", script}).exitCode, 0) << script;
}

TEST_F(LogAttackTest, NothingButTheLogsOwnFilesIsEverWritten)
{
    const std::string log = Temp() + "/Mendara-uninstall.log";
    const std::string previous = Temp() + "/Mendara-uninstall.1.log";
    const std::string vendor = DriveC() + "/ProgramData/OtherVendor";
    const std::string victim = vendor + "/settings.ini";
    const std::string system = DriveC() + "/windows/system32";
    const std::string winIni = DriveC() + "/windows/win.ini";
    const std::string vendorLogs = ProgramFilesFolder() + "/OtherVendor/logs";
    struct Case {
        const char* what;
        std::string setup;                   // run by bash before the program starts
        std::string temp;                    // TEMP and TMP of the user; empty: as set up
        bool logWritten;                     // whether this run leaves a log of its own in the temporary folder
        std::vector<std::string> untouched;  // files that must keep their bytes (or stay missing)
    } cases[] = {
        {"an ordinary previous log (the control)", "printf 'previous run\\r\\n' >'" + log + "'", "", true, {}},
        {"the log a link to a script to be made in the system folder",
         "ln -s '" + system + "/evil.bat' '" + log + "'",
         "",
         false,
         {system + "/evil.bat"}},
        {"the log a link to win.ini", "ln -s '" + winIni + "' '" + log + "'", "", false, {winIni}},
        {"the previous log a folder that is not empty, the log a link to a vendor's file",
         "mkdir -p '" + previous + "/inside' && ln -s '" + victim + "' '" + log + "'",
         "",
         false,
         {victim}},
        {"the log a hard link to a vendor's file", "ln '" + victim + "' '" + log + "'", "", false, {victim}},
        {"the previous log a link to a vendor's file",
         "printf 'x\\r\\n' >'" + log + "' && ln -s '" + victim + "' '" + previous + "'",
         "",
         true,
         {victim}},
        {"TEMP inside another vendor's folder of Program Files",
         "mkdir -p '" + vendorLogs + "' && printf 'theirs\\n' >'" + vendorLogs +
             "/Mendara-uninstall.log' && printf 'theirs too\\n' >'" + vendorLogs + "/Mendara-uninstall.1.log'",
         ProgramFilesWindows() + "\\OtherVendor\\logs",
         false,
         {vendorLogs + "/Mendara-uninstall.log", vendorLogs + "/Mendara-uninstall.1.log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shell("rm -rf '" + log + "' '" + previous + "' '" + vendorLogs + "' '" + system + "/evil.bat' && mkdir -p '" +
              vendor + "' && printf 'their settings\\r\\n' >'" + victim + "'");
        Shell(c.setup);
        std::vector<std::pair<std::string, bool>> before;
        std::vector<std::string> contents;
        for (const std::string& file : c.untouched) {
            before.emplace_back(file, FileExists(file));
            contents.push_back(ReadFile(file));
        }
        {
            std::unique_ptr<UserValueSet> temp, tmp;
            if (!c.temp.empty()) {
                temp = std::make_unique<UserValueSet>("HKCU\\Environment", "TEMP", c.temp, "REG_SZ");
                tmp = std::make_unique<UserValueSet>("HKCU\\Environment", "TMP", c.temp, "REG_SZ");
            }
            RunAndClose();
        }
        for (size_t i = 0; i < c.untouched.size(); ++i) {
            EXPECT_EQ(FileExists(c.untouched[i]), before[i].second) << c.untouched[i];
            EXPECT_EQ(ReadFile(c.untouched[i]), contents[i]) << c.untouched[i];
        }
        const std::string written = ReadFile(log);
        EXPECT_EQ(written.find("start: Mendara uninstaller") != std::string::npos, c.logWritten) << written;
    }
    Shell("rm -rf '" + log + "' '" + previous + "' '" + vendor + "' '" + ProgramFilesFolder() + "/OtherVendor'");
}

// The log is written through the handle of the folder judged at the start: a temporary folder
// swapped for a link to the system folder while the program runs takes none of its lines, and a
// start refused meanwhile judges the folder again and finds the system folder there.
TEST_F(LogAttackTest, ATemporaryFolderSwappedForALinkDuringTheRunTakesNothing)
{
    const std::string user = UserFolder().substr(UserFolder().rfind('/') + 1);
    const std::string real = UserFolder() + "/swap-real";
    const std::string link = UserFolder() + "/swap-temp";
    const std::string system = DriveC() + "/windows/system32";
    Shell("rm -rf '" + real + "' '" + link + "' '" + system + "/Mendara-uninstall.log' '" + system +
          "/Mendara-uninstall.1.log' && mkdir -p '" + real + "' && ln -s '" + real + "' '" + link + "'");
    {
        const std::string temp = "C:\\users\\" + user + "\\swap-temp";
        UserValueSet tempValue("HKCU\\Environment", "TEMP", temp, "REG_SZ");
        UserValueSet tmpValue("HKCU\\Environment", "TMP", temp, "REG_SZ");
        m_program = StartUninstaller();
        WindowGeometry main;
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &main)) << "the main window did not appear";
        ASSERT_TRUE(WaitForFirstFrame(main));
        ASSERT_TRUE(WaitUntil(
            [&] { return ReadFile(real + "/Mendara-uninstall.log").find("start:") != std::string::npos; }, 30s, 100ms))
            << "the log did not open";
        Shell("ln -sfn '" + system + "' '" + link + "'");
        Process second = StartUninstaller();
        const std::optional<int> refused = second.WaitExit(30s);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(*refused, 255);
        std::optional<int> code;
        for (int attempt = 0; attempt < 20 && !code; ++attempt) {
            Click(main.x + 678, main.y + 44);  // "system_close"
            code = m_program.WaitExit(1s);
        }
        ASSERT_TRUE(code.has_value()) << "the program did not end";
    }
    EXPECT_FALSE(FileExists(system + "/Mendara-uninstall.log"));
    EXPECT_FALSE(FileExists(system + "/Mendara-uninstall.1.log"));
    const std::string log = ReadFile(real + "/Mendara-uninstall.log");
    const std::vector<std::string> lines = LogLines(log);
    EXPECT_EQ(FindLogLine(lines, "window", {"start:", "another instance running: no"}), 0) << log;
    EXPECT_EQ(FindLogLine(lines, "window", {"end:", "exit code 0"}), static_cast<int>(lines.size()) - 1) << log;
    // The refused start found the system folder where the temporary folder was: no log for it.
    EXPECT_EQ(FindLogLine(lines, "second", {"start:"}), -1) << log;
    Shell("rm -rf '" + real + "' '" + link + "'");
}

// A command line that a shell would read as several commands is logged without its meaning.
TEST_F(LogAttackTest, TheCommandLineIsLoggedInert)
{
    e2e::Run({"rm", "-f", UninstallLog()});
    RunAndClose({"a&calc.exe", "|", "%COMSPEC%"});
    const std::vector<std::string> lines = LogLines(ReadFile(UninstallLog()));
    const int start = FindLogLine(lines, "window", {"start:", "command line:", "a<26>calc.exe <7C> <25>COMSPEC<25>"});
    EXPECT_EQ(start, 0) << ReadFile(UninstallLog());
    EXPECT_EQ(FindLogLine(lines, "window", {"&"}), -1);
}

}  // namespace
}  // namespace e2e
