// The program on screens at 150 % and 200 %: both windows at the scale of the system, their
// buttons answering real clicks at the scaled places, the drag band scaled, and a whole uninstall
// and both answers to the offer working as at 100 %.
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tests/e2e/InstalledProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The desktop behind the window, a colour no part of the skin has.
constexpr unsigned kDesktop = 0xC03080;

struct Scale {
    unsigned dpi;
    const char* name;
};

class DisplayScaleTest : public EndToEndTest, public ::testing::WithParamInterface<Scale> {
protected:
    static void SetUpTestSuite() { s_backdrop = new Backdrop(kDesktop); }
    static void TearDownTestSuite()
    {
        delete s_backdrop;
        s_backdrop = nullptr;
        // The tests after these run at 100 %.
        SetSystemDpi(96);
        s_dpi = 96;
    }

    void SetUp() override
    {
        if (s_dpi != GetParam().dpi) {
            SetSystemDpi(GetParam().dpi);
            s_dpi = GetParam().dpi;
        }
        EndToEndTest::SetUp();
    }

    // A length or coordinate of the layouts as the window shows it: rounded half up.
    int S(int layout) const { return static_cast<int>(std::floor(layout * GetParam().dpi / 96.0 + 0.5)); }
    // The screen pixel at the centre of the layout pixel (x, y) of `window`.
    int Centre(int layout) const { return static_cast<int>(std::floor((layout + 0.5) * GetParam().dpi / 96.0)); }
    int X(const WindowGeometry& window, int x) const { return window.x + Centre(x); }
    int Y(const WindowGeometry& window, int y) const { return window.y + Centre(y); }

    void Start(const char* config)
    {
        Serve(config);
        m_program = StartUninstaller();
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, S(730), S(500), 30s, &m_main))
            << "no main window of " << S(730) << " by " << S(500);
        ASSERT_TRUE(WaitForFirstFrame(m_main)) << "the main window's first frame did not come";
    }

    // "welcome_normal_uninst" at (160,378)-(350,428); the offer opens at its own scaled size.
    void OpenOffer()
    {
        Start(kOfferOn);
        Click(X(m_main, 255), Y(m_main, 403));
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, S(451), S(448), 10s, &m_coupon))
            << "no offer of " << S(451) << " by " << S(448);
        std::this_thread::sleep_for(400ms);
    }

    // The goodbye button's blue where the uninstall button was: the finish page.
    bool FinishShown()
    {
        const unsigned p = TakeScreenshot().Pixel(X(m_main, 290), Y(m_main, 403));
        const int green = static_cast<int>((p >> 8) & 0xFF), blue = static_cast<int>(p & 0xFF);
        return blue - green > 25;
    }

    static Backdrop* s_backdrop;
    static unsigned s_dpi;
    WindowGeometry m_main;
    WindowGeometry m_coupon;
};

Backdrop* DisplayScaleTest::s_backdrop = nullptr;
unsigned DisplayScaleTest::s_dpi = 96;

TEST_P(DisplayScaleTest, TheMainWindowIsDrawnAtTheScale)
{
    Start(kOfferOff);
    SaveScreenshot(std::string("main-window-") + GetParam().name);
    Screenshot shot = TakeScreenshot();
    // Centred, to the pixel that an odd difference leaves to either side.
    EXPECT_NEAR(m_main.x, (shot.width - S(730)) / 2, 1);
    EXPECT_NEAR(m_main.y, (shot.height - S(500)) / 2, 1);
    // The shape: the transparent margin around the teal panel at (30,29)-(700,471), scaled.
    struct Probe {
        int x, y;
        bool panel;
    } probes[] = {{5, 5, false},  {15, 250, false}, {720, 490, false}, {29, 28, false},
                  {31, 30, true}, {698, 469, true}, {40, 200, true}};
    for (const Probe& p : probes)
        EXPECT_EQ(shot.Pixel(X(m_main, p.x), Y(m_main, p.y)) == kDesktop, !p.panel) << p.x << "," << p.y;
    // The white title in its scaled box (40,35)-(240,55), none of it below; the grey cross of the
    // close button in (663,32)-(693,56).
    EXPECT_TRUE(RegionHas(shot, X(m_main, 40), Y(m_main, 35), X(m_main, 80), Y(m_main, 55), 0xFFFFFF, 40));
    EXPECT_TRUE(RegionHas(shot, X(m_main, 663), Y(m_main, 32), X(m_main, 693), Y(m_main, 56), 0x746F7B, 30));

    // The close button turns red under the pointer at its scaled place, and ends the program.
    MouseMove(X(m_main, 690), Y(m_main, 53));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return RegionHas(TakeScreenshot(), X(m_main, 663), Y(m_main, 32), X(m_main, 693), Y(m_main, 56), 0xFF1721,
                             30);
        },
        5s));
    Click(X(m_main, 690), Y(m_main, 53));
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the close button did not end the program";
    EXPECT_EQ(*code, 0);
}

TEST_P(DisplayScaleTest, TheDragBandScales)
{
    Start(kOfferOff);
    struct Case {
        const char* where;
        int y;  // layout row
        bool moves;
    } cases[] = {{"below the band", 300, false}, {"last row of the band", 299, true}};
    for (const Case& c : cases) {
        std::optional<WindowGeometry> before = FindWindow(kWindowTitle);
        ASSERT_TRUE(before.has_value());
        const int x = X(*before, 100), y = Y(*before, c.y);
        Drag(x, y, x + 60, y + 40);
        WindowGeometry after;
        WaitForWindowAt(kWindowTitle, before->x + (c.moves ? 60 : 0), before->y + (c.moves ? 40 : 0), 2s, &after);
        EXPECT_EQ(after.x, before->x + (c.moves ? 60 : 0)) << c.where;
        EXPECT_EQ(after.y, before->y + (c.moves ? 40 : 0)) << c.where;
    }
}

TEST_P(DisplayScaleTest, DecliningTheOfferUninstallsTheWholeProduct)
{
    OpenOffer();
    SaveScreenshot(std::string("coupon-") + GetParam().name);
    // The price line in its scaled place, red on the cream card.
    Screenshot shot = TakeScreenshot();
    EXPECT_TRUE(RegionHas(shot, X(m_coupon, 100), Y(m_coupon, 220), X(m_coupon, 350), Y(m_coupon, 260), 0xE44B25, 40));
    Click(X(m_coupon, 380), Y(m_coupon, 405));  // "uninst" at (300,395)-(400,415)
    ASSERT_TRUE(WaitUntil([&] { return FinishShown(); }, 60s)) << "the finish page did not come";
    Click(X(m_main, 365), Y(m_main, 403));  // "welcome_finish_bye" at (270,378)-(460,428)
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the goodbye button did not end the program";
    EXPECT_EQ(*code, 0);
    ExpectRemoved();
}

TEST_P(DisplayScaleTest, AcceptingTheOfferKeepsTheProduct)
{
    OpenOffer();
    Click(X(m_coupon, 304), Y(m_coupon, 357));  // "ok" at (204,330)-(404,385)
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "accepting did not end the program";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(RegQuery(kMainKey, kCouponValue), std::optional<std::string>("1"));
    ExpectNothingRemoved();
}

INSTANTIATE_TEST_SUITE_P(Scales, DisplayScaleTest, ::testing::Values(Scale{144, "150"}, Scale{192, "200"}),
                         [](const ::testing::TestParamInfo<Scale>& info) {
                             return std::string("At") + info.param.name;
                         });

}  // namespace
}  // namespace e2e
