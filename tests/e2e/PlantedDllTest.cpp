// A DLL planted beside a copy of the program, with Wine told to prefer native DLLs as Windows
// does: the program takes no library from its own folder. A program that imports WinINet by name
// shows, beside the same DLL, that the planting would work.
#include "tests/e2e/InstalledProduct.h"
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Native DLLs before Wine's own, for this test's processes only.
class NativeWinInetFirst {
public:
    NativeWinInetFirst() { setenv("WINEDLLOVERRIDES", "wininet=n,b", 1); }
    ~NativeWinInetFirst() { unsetenv("WINEDLLOVERRIDES"); }
};

class PlantedDllTest : public EndToEndTest {};

TEST_F(PlantedDllTest, AWinInetBesideTheProgramIsNeverLoaded)
{
    struct Case {
        const char* what;
        std::string program;
        bool uninstaller;
        bool plantedRuns;
    } cases[] = {
        {"a program that imports WinINet by name", WinInetImporterExe(), false, true},
        {"a copy of the uninstaller", UninstallerExe(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = UserFolder() + "/planted-" + (c.uninstaller ? "uninstaller" : "importer");
        ASSERT_EQ(e2e::Run({"rm", "-rf", folder}).exitCode, 0);
        ASSERT_EQ(e2e::Run({"mkdir", "-p", folder}).exitCode, 0);
        const std::string copy = folder + (c.uninstaller ? "/uninst.exe" : "/importer.exe");
        ASSERT_EQ(e2e::Run({"cp", c.program, copy}).exitCode, 0);
        ASSERT_EQ(e2e::Run({"cp", PlantedWinInetDll(), folder + "/wininet.dll"}).exitCode, 0);
        const std::string marker = folder + "/planted-dll-ran";
        {
            NativeWinInetFirst native;
            if (c.uninstaller) {
                std::remove(UninstallLog().c_str());
                Serve(kOfferOff);
                m_program = Process({"wine", copy}, folder);
                ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s)) << "the copy did not start";
                // The configuration came through the system's WinINet: the DLL beside it answers nothing.
                EXPECT_TRUE(WaitUntil([] { return ReadFile(UninstallLog()).find("config: GET") != std::string::npos; },
                                      30s, 100ms));
                EXPECT_NE(ReadFile(UninstallLog()).find("status 200"), std::string::npos) << ReadFile(UninstallLog());
                m_program.Kill();
            } else {
                Process importer({"wine", copy}, folder);
                EXPECT_TRUE(importer.WaitExit(30s).has_value());
            }
        }
        EXPECT_EQ(FileExists(marker), c.plantedRuns);
        e2e::Run({"rm", "-rf", folder});
    }
}

}  // namespace
}  // namespace e2e
