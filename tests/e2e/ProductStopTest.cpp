// The running product as the removal meets it: asked to close its windows first, so that it can
// save its work, and given a few seconds; whatever is still running then is ended. Stand-in
// products, one that closes when asked and one that ignores the request, beside the real
// uninst.exe.
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tests/e2e/InstalledProduct.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A stand-in product started from a folder of its own on drive C:, which the removal leaves, so
// that its record outlives the installation folder.
struct StandIn {
    StandIn(const std::string& folder, const char* mode) : m_folder(DriveC() + "/" + folder)
    {
        Run({"rm", "-rf", m_folder});
        Run({"mkdir", "-p", m_folder});
        Run({"cp", StandInFixoraExe(), m_folder + "/" + kProgram});
        m_process = Process({"wine", "C:\\" + folder + "\\" + kProgram, mode});
    }
    ~StandIn()
    {
        m_process.Kill();
        Run({"rm", "-rf", m_folder});
    }
    std::string Record() const { return ReadFile(m_folder + "/fixora-ran.txt"); }
    bool Has(const char* word) const { return Record().find(word) != std::string::npos; }

    std::string m_folder;
    Process m_process;
};

class ProductStopTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        std::remove(UninstallLog().c_str());
    }

    void Start()
    {
        m_program = StartUninstaller();  // no configuration server: no offer
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &m_main)) << "the main window did not appear";
        ASSERT_TRUE(WaitForFirstFrame(m_main)) << "the main window was not drawn";
    }

    static bool RemovalFinishes()
    {
        return WaitUntil([] { return ReadFile(UninstallLog()).find("removal: finished") != std::string::npos; }, 60s,
                         100ms);
    }

    WindowGeometry m_main;
};

TEST_F(ProductStopTest, TheProductIsAskedToCloseThenWhatIsLeftIsEnded)
{
    StandIn polite("product-polite", "stay");
    StandIn stubborn("product-stubborn", "stubborn");
    ASSERT_TRUE(WaitUntil([] { return CountWindows("Fixora") == 2; }, 30s, 100ms)) << "the products did not start";
    Start();
    // Nothing is asked before the user has chosen.
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(polite.Has("closed")) << polite.Record();
    EXPECT_FALSE(stubborn.Has("closed")) << stubborn.Record();

    Click(m_main.x + 255, m_main.y + 403);  // "welcome_normal_uninst"
    // The product that answers closes on its own, having saved its work.
    ASSERT_TRUE(WaitUntil([&] { return !polite.m_process.IsRunning(); }, 30s, 100ms)) << polite.Record();
    EXPECT_TRUE(polite.Has("closed")) << polite.Record();
    EXPECT_TRUE(polite.Has("saved")) << polite.Record();
    // The one that does not answer was asked too, and is ended once its time is up; it never saved.
    ASSERT_TRUE(WaitUntil([&] { return !stubborn.m_process.IsRunning(); }, 30s, 100ms)) << stubborn.Record();
    EXPECT_TRUE(stubborn.Has("closed")) << stubborn.Record();
    EXPECT_FALSE(stubborn.Has("saved")) << stubborn.Record();
    ASSERT_TRUE(RemovalFinishes()) << ReadFile(UninstallLog());
    SaveScreenshot("product-stopped");
    ExpectRemoved();

    // The log tells both steps, in their order, once the removal has begun.
    const std::vector<std::string> lines = LogLines(ReadFile(UninstallLog()));
    const int started = FindLogLine(lines, "worker", {"removal:"});
    const int asked = FindLogLine(lines, "worker", {"product asked to close its windows: 2 processes, 1 ended"});
    const int tool = FindLogLine(lines, "worker", {"removal: stopping tool started"});
    EXPECT_GE(started, 0);
    EXPECT_GT(asked, started) << ReadFile(UninstallLog());
    EXPECT_GT(tool, asked) << ReadFile(UninstallLog());
}

TEST_F(ProductStopTest, WithoutTheProductRunningNothingIsAskedAndTheRemovalGoesOn)
{
    Start();
    Click(m_main.x + 255, m_main.y + 403);
    ASSERT_TRUE(RemovalFinishes()) << ReadFile(UninstallLog());
    const std::vector<std::string> lines = LogLines(ReadFile(UninstallLog()));
    EXPECT_GE(FindLogLine(lines, "worker", {"product asked to close its windows: 0 processes, 0 ended"}), 0)
        << ReadFile(UninstallLog());
    EXPECT_GE(FindLogLine(lines, "worker", {"removal: stopping tool started"}), 0);
    ExpectRemoved();
}

}  // namespace
}  // namespace e2e
