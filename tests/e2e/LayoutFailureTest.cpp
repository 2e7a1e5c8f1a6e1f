// A program whose skin cannot give a window its layout: the message box its users have always
// met, then the end of the run with exit code 1, which the log records in its last line; for the
// main window at the start, and for the offer when it is due.
#include "tests/e2e/InstalledProduct.h"
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tools/skin-kit/FileBytes.h"
#include "tools/skin-kit/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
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
    // The box bears the product's name, as the main window would.
    ASSERT_TRUE(WaitForWindow("Mendara", 30s, &box)) << "no message box";
    EXPECT_EQ(CountWindows("Mendara"), 1) << "the main window appeared beside the box";
    EXPECT_FALSE(FindWindowOfSize("Mendara", 730, 500).has_value()) << "the main window appeared";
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

// The shipped skin without the offer's layout, as the program's skin archive.
std::string SkinWithoutTheOffer()
{
    const std::string folder = SourceRoot() + "/skin";
    ZipFiles files;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const bool skinFile = name.size() > 4 && (name.compare(name.size() - 4, 4, ".xml") == 0 ||
                                                  name.compare(name.size() - 4, 4, ".png") == 0);
        if (!skinFile || name == "CouponWindow.xml") continue;
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(folder + "/" + name, bytes)) continue;
        files.emplace_back(name, std::move(bytes));
    }
    closedir(dir);
    const std::vector<uint8_t> zip = WriteStoredZip(files);
    const std::string path = DriveC() + "/no-offer-skin.zip";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    return path;
}

class OfferLayoutFailure : public EndToEndTest {};

TEST_F(OfferLayoutFailure, TheOfferWithoutItsLayoutShowsTheBoxThenEndsTheRunWithNothingRemoved)
{
    const std::string skin = SkinWithoutTheOffer();
    ASSERT_FALSE(skin.empty());
    ASSERT_EQ(
        e2e::Run({"wine", ReplaceSkinExe(), InstallFolderWindows() + "\\uninst.exe", "C:\\no-offer-skin.zip"}).exitCode,
        0);
    std::remove(UninstallLog().c_str());
    RegDeleteValue(kMainKey, kPayValue);
    RegDeleteValue(kMainKey, kCouponValue);
    Serve(kOfferOn);
    m_program = StartUninstaller();
    WindowGeometry main;
    ASSERT_TRUE(WaitForWindowOfSize("Mendara", 730, 500, 30s, &main)) << "the main window did not appear";
    ASSERT_TRUE(WaitForFirstFrame(main));
    Click(main.x + 255, main.y + 403);  // "welcome_normal_uninst": the offer is due

    // The box bears the product's name too: the window of that name that is not the main one.
    WindowGeometry box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const WindowGeometry& w : WindowsTitled("Mendara")) {
                if (w.width == 730 && w.height == 500) continue;
                box = w;
                return true;
            }
            return false;
        },
        20s, 100ms))
        << "no message box";
    EXPECT_FALSE(FindWindowOfSize("Mendara", 451, 448).has_value()) << "the offer appeared";
    // The run lasts until the user has read the box.
    EXPECT_FALSE(m_program.WaitExit(1s).has_value());
    MouseMove(box.x + box.width / 2, box.y + box.height / 2);
    std::optional<int> code;
    for (int attempt = 0; attempt < 10 && !code; ++attempt) {
        Key("Return");
        code = m_program.WaitExit(2s);
    }
    ASSERT_TRUE(code.has_value()) << "the program did not end once the box was answered";
    EXPECT_EQ(*code, 1);
    ExpectNothingRemoved();
    const std::vector<std::string> log = LogLines(ReadFile(UninstallLog()));
    ASSERT_FALSE(log.empty());
    EXPECT_GE(FindLogLine(log, "window", {"offer:", "offer made"}), 0) << ReadFile(UninstallLog());
    EXPECT_EQ(FindLogLine(log, "window", {"end:", "layout of the offer window", "exit code 1", "elapsed"}),
              static_cast<int>(log.size()) - 1)
        << ReadFile(UninstallLog());
    EXPECT_EQ(FindLogLine(log, "worker", {"removal:"}), -1);
    std::remove(skin.c_str());
}

}  // namespace
}  // namespace e2e
