// A program whose skin cannot give the main window its layout: the message box its users have
// always met, then the end of the run with exit code 1, which the log records in its last line.
#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(LayoutFailure, ASkinWithoutTheMainLayoutShowsTheBoxThenEndsTheRunAndItsLog)
{
    MouseMove(1, 1);
    InstallMendara();
    std::remove(UninstallLog().c_str());
    // Bytes that are no archive: the skin opens nothing, so no layout can be read from it.
    const std::string junk = DriveC() + "/not-a-skin.bin";
    std::ofstream(junk, std::ios::binary) << "not a skin archive";
    ASSERT_EQ(
        e2e::Run({"wine", ReplaceSkinExe(), InstallFolderWindows() + "\\uninst.exe", "C:\\not-a-skin.bin"}).exitCode,
        0);

    Process program = StartUninstaller();
    WindowGeometry box;
    ASSERT_TRUE(WaitForWindow("Duilib", 30s, &box)) << "no message box";
    EXPECT_EQ(CountWindows("Mendara"), 0) << "the main window appeared";
    // The run lasts until the user has read the box.
    EXPECT_FALSE(program.WaitExit(1s).has_value());
    // Without a window manager the keyboard focus follows the pointer.
    MouseMove(box.x + box.width / 2, box.y + box.height / 2);
    std::optional<int> code;
    for (int attempt = 0; attempt < 10 && !code; ++attempt) {
        Key("Return");
        code = program.WaitExit(2s);
    }
    ASSERT_TRUE(code.has_value()) << "the program did not end once the box was answered";
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(CountWindows("Mendara"), 0);

    const std::vector<std::string> log = LogLines(ReadFile(UninstallLog()));
    ASSERT_FALSE(log.empty());
    EXPECT_GE(FindLogLine(log, "window", {"start:", "Mendara uninstaller"}), 0);
    EXPECT_EQ(FindLogLine(log, "window", {"end:", "layout of the main window", "exit code 1", "elapsed"}),
              static_cast<int>(log.size()) - 1)
        << ReadFile(UninstallLog());
    std::remove(junk.c_str());
}

}  // namespace
}  // namespace e2e
