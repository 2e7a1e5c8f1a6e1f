// Another program that has learnt the uninstaller's message numbers posts and sends them, with
// made-up parameters, to the main window and to the offer: nothing happens, both windows still
// answer, and the run ends as the user chooses.
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tests/e2e/InstalledProduct.h"

#include <gtest/gtest.h>

#include <thread>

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

    // The tool against every window of the class; its exit code and what it printed.
    static CommandResult SendForeignMessages(const char* windowClass)
    {
        CommandResult result = e2e::Run({"wine", ForeignMessagesExe(), windowClass}, 120s);
        std::printf("[ foreign  ] %s: %s", windowClass, result.output.c_str());
        return result;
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
        Screenshot before = TakeScreenshot();

        EXPECT_EQ(SendForeignMessages(kMainClass).exitCode, 0) << "the main window stopped answering";
        if (c.openOffer) {
            EXPECT_EQ(SendForeignMessages(kOfferClass).exitCode, 0) << "the offer stopped answering";
        }

        // Nothing ended, started or changed: the same window, the same page, nothing removed.
        ASSERT_TRUE(m_program.IsRunning());
        EXPECT_TRUE(FindWindowOfSize(kWindowTitle, 730, 500).has_value());
        EXPECT_EQ(FindWindowOfSize(kWindowTitle, 451, 448).has_value(), c.openOffer);
        // The offer's countdown moves; the main window's page beside it must not.
        const int right = c.openOffer ? coupon.x : main.x + main.width;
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

}  // namespace
}  // namespace e2e
