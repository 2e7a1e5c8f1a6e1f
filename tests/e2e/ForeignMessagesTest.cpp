// Another program that has learnt the uninstaller's message numbers posts and sends them, with
// made-up parameters, to the main window and to the offer: nothing happens, both windows still
// answer, and the run ends as the user chooses. So too when it plays the system, with the
// messages that create and end a window or carry an address, also during a long removal, and
// when it keeps the main window's queue full through the end of a removal.
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tests/e2e/InstalledProduct.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const char kMainClass[] = "Main";
const char kOfferClass[] = "Main_CouponWindow";

class ForeignMessagesTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        Serve(kOfferOn);
    }

    // The tool against every window of the class; its exit code and what it printed. `mode`
    // "system" plays the system's own messages.
    static CommandResult SendForeignMessages(const char* windowClass, const char* mode = nullptr)
    {
        std::vector<std::string> command = {"wine", ForeignMessagesExe(), windowClass};
        if (mode != nullptr) command.push_back(mode);
        // Tens of thousands of sends, each waiting for its answer: on a machine busy with other
        // runs (as the first tests of fresh prefixes run beside every other shard's start) that
        // took more than two minutes. The limit only guards against a hang.
        CommandResult result = e2e::Run(command, 600s);
        std::printf("[ foreign  ] %s: %s", windowClass, result.output.c_str());
        return result;
    }

    // The run's log ends with its end line and that exit code.
    static void ExpectTheLogsEnd(int exitCode)
    {
        const std::string text = ReadFile(UninstallLog());
        const std::vector<std::string> log = LogLines(text);
        const std::string end = "exit code " + std::to_string(exitCode);
        EXPECT_EQ(FindLogLine(log, "window", {"end:", end.c_str()}), static_cast<int>(log.size()) - 1) << text;
    }
};

TEST_F(ForeignMessagesTest, MadeUpMessagesDoNothingAndTheRunEndsAsTheUserChooses)
{
    struct Case {
        const char* name;
        bool openOffer;  // the messages reach the offer and the main window behind it
    };
    for (const Case& c : {Case{"welcome page", false}, Case{"retention offer", true}}) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        m_program = StartUninstaller();
        WindowGeometry main;
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &main)) << "the main window did not appear";
        ASSERT_TRUE(WaitForFirstFrame(main)) << "the main window was not drawn";
        WindowGeometry coupon;
        if (c.openOffer) {
            Click(main.x + 255, main.y + 403);  // "welcome_normal_uninst"
            ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 451, 448, 10s, &coupon)) << "the offer did not appear";
            ASSERT_TRUE(WaitForFirstFrame(coupon)) << "the offer was not drawn";
        }
        // The offer's countdown moves; the main window's page beside it must not. That page is
        // taken once it has settled: the main window may still be drawing what the offer changed
        // (disabled, no longer active) after the offer's own first frame, on a busy machine.
        const int right = c.openOffer ? coupon.x : main.x + main.width;
        Screenshot before;
        ASSERT_TRUE(WaitUntil(
            [&] {
                Screenshot shot = TakeScreenshot();
                const bool settled = !before.rgb.empty() &&
                                     RegionDifference(before, shot, main.x, main.y, right, main.y + main.height) == 0;
                before = std::move(shot);
                return settled;
            },
            30s, 200ms))
            << "the main window's page did not settle";

        EXPECT_EQ(SendForeignMessages(kMainClass).exitCode, 0) << "the main window stopped answering";
        if (c.openOffer) {
            EXPECT_EQ(SendForeignMessages(kOfferClass).exitCode, 0) << "the offer stopped answering";
        }

        // Nothing ended, started or changed: the same window, the same page, nothing removed.
        ASSERT_TRUE(m_program.IsRunning());
        EXPECT_TRUE(FindWindowOfSize(kWindowTitle, 730, 500).has_value());
        EXPECT_EQ(FindWindowOfSize(kWindowTitle, 451, 448).has_value(), c.openOffer);
        EXPECT_EQ(RegionDifference(before, TakeScreenshot(), main.x, main.y, right, main.y + main.height), 0)
            << "the main window's page changed";
        ExpectNothingRemoved();

        // The user's own answer still works: give up on the welcome page, or take the offer.
        if (c.openOffer)
            Click(coupon.x + 304, coupon.y + 357);  // "ok"
        else
            Click(main.x + 475, main.y + 403);  // "welcome_normal_giveup"
        std::optional<int> code = m_program.WaitExit(20s);
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);
        ExpectNothingRemoved();
    }
}

TEST_F(ForeignMessagesTest, TheSystemsOwnMessagesFromAnotherProgramDoNothing)
{
    enum class Stage {
        Welcome,
        Offer,
        Removal
    };
    struct Case {
        const char* name;
        Stage stage;
    };
    const Case cases[] = {
        {"welcome page", Stage::Welcome},
        {"retention offer", Stage::Offer},
        {"long removal", Stage::Removal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        if (c.stage == Stage::Removal) AddBulkFiles();
        std::remove(UninstallLog().c_str());
        // No server but for the offer: no offer.
        if (c.stage == Stage::Offer)
            Serve(kOfferOn);
        else
            m_server.reset();
        m_program = StartUninstaller();
        WindowGeometry main;
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &main)) << "the main window did not appear";
        ASSERT_TRUE(WaitForFirstFrame(main)) << "the main window was not drawn";
        WindowGeometry coupon;
        if (c.stage != Stage::Welcome) Click(main.x + 255, main.y + 403);  // "welcome_normal_uninst"
        if (c.stage == Stage::Offer) {
            ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 451, 448, 10s, &coupon)) << "the offer did not appear";
            ASSERT_TRUE(WaitForFirstFrame(coupon)) << "the offer was not drawn";
            EXPECT_EQ(SendForeignMessages(kOfferClass, "system").exitCode, 0) << "the offer stopped answering";
        }
        if (c.stage == Stage::Removal) {
            ASSERT_TRUE(WaitUntil([] { return ReadFile(UninstallLog()).find("folder: \"Path\"") != std::string::npos; },
                                  20s, 20ms))
                << "the walk over the folder did not begin";
        }
        EXPECT_EQ(SendForeignMessages(kMainClass, "system").exitCode, 0) << "the main window stopped answering";
        ASSERT_TRUE(m_program.IsRunning());
        EXPECT_TRUE(FindWindowOfSize(kWindowTitle, 730, 500).has_value());

        switch (c.stage) {
        case Stage::Welcome:
            // The panes are the ones the program made: the uninstall runs to its finish page.
            Click(main.x + 255, main.y + 403);  // "welcome_normal_uninst"
            break;
        case Stage::Offer:
            // The offer's own answer still works, and keeps the product.
            EXPECT_TRUE(FindWindowOfSize(kWindowTitle, 451, 448).has_value());
            ExpectNothingRemoved();
            Click(coupon.x + 304, coupon.y + 357);  // "ok"
            break;
        case Stage::Removal: break;
        }
        if (c.stage != Stage::Offer) {
            // The removal runs to its end, with the window alive: the finish page's button ends the run.
            ASSERT_TRUE(WaitUntil(
                [] { return ReadFile(UninstallLog()).find("removal: finished") != std::string::npos; }, 120s, 100ms))
                << ReadFile(UninstallLog());
            ExpectRemoved();
            std::this_thread::sleep_for(2s);  // the progress runs on to 100 % before the finish page
            ASSERT_TRUE(WaitUntil(
                [&] {
                    Click(main.x + 365, main.y + 403);  // "welcome_finish_bye"
                    return !m_program.IsRunning();
                },
                30s, 1s))
                << "the finish page's button did not end the run";
        }
        std::optional<int> code = m_program.WaitExit(20s);
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);
        if (c.stage == Stage::Offer) ExpectNothingRemoved();
        ExpectTheLogsEnd(0);
    }
}

TEST_F(ForeignMessagesTest, AQueueKeptFullLosesNotTheEndOfTheRemoval)
{
    // Another program posts the main window 10,000 messages every half second, as many as Windows
    // lets a queue hold, from the walk over the folder until the finish page has come: the busy
    // state ends with the worker's thread and the finish page comes all the same, and the run
    // ends as the user chooses, with everything removed and the log's end line last.
    InstallMendara();
    AddBulkFiles();
    std::remove(UninstallLog().c_str());
    m_server.reset();  // no offer
    const std::string stop = DriveC() + "/flood-stop";
    std::remove(stop.c_str());
    m_program = StartUninstaller();
    WindowGeometry main;
    ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &main)) << "the main window did not appear";
    ASSERT_TRUE(WaitForFirstFrame(main)) << "the main window was not drawn";
    Click(main.x + 255, main.y + 403);  // "welcome_normal_uninst"
    ASSERT_TRUE(
        WaitUntil([] { return ReadFile(UninstallLog()).find("folder: \"Path\"") != std::string::npos; }, 20s, 20ms))
        << "the walk over the folder did not begin";

    CommandResult flood;
    std::thread flooding([&] {
        flood = e2e::Run({"wine", ForeignMessagesExe(), kMainClass, "flood", "C:\\flood-stop"}, 300s);
    });
    // The flow's last lines come once the window thread has seen the worker's thread end.
    const bool finished = WaitUntil(
        [] {
            const std::string log = ReadFile(UninstallLog());
            return log.find("removal: finished") != std::string::npos && log.find("finish: ") != std::string::npos;
        },
        180s, 100ms);
    std::ofstream(stop) << "stop";
    flooding.join();
    std::remove(stop.c_str());
    std::printf("[ flood    ] %s", flood.output.c_str());
    EXPECT_EQ(flood.exitCode, 0) << "the main window stopped answering";
    EXPECT_NE(flood.output.find("flooded: posted"), std::string::npos);
    ASSERT_TRUE(finished) << ReadFile(UninstallLog());
    // Nothing but the user ends the run: the queue held no quit.
    ASSERT_TRUE(m_program.IsRunning());
    ExpectRemoved();

    // The finish page is up: its button ends the run.
    ASSERT_TRUE(WaitUntil(
        [&] {
            Click(main.x + 365, main.y + 403);  // "welcome_finish_bye"
            return !m_program.IsRunning();
        },
        30s, 1s))
        << "the finish page's button did not end the run";
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
    ExpectTheLogsEnd(0);
}

}  // namespace
}  // namespace e2e
