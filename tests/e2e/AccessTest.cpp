// The program without a mouse and through a screen reader's eyes: keyboard walks with real X key
// input over every page and the offer, and the accessible tree, its default actions and its
// WinEvents read from another process by the probe program.
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tests/e2e/InstalledProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const char kMain[] = "Main";
const char kCoupon[] = "Main_CouponWindow";
constexpr unsigned kCueDark = 0x1A1A1A;  // the outer line of the focus cue

// What a reader should find of one control: its name, role, place in client coordinates (width 0:
// not on screen), and whether it takes the focus.
struct Expected {
    const char* name;
    const char* role;
    int x, y, width, height;
    bool focusable;
};

class AccessTest : public EndToEndTest {
protected:
    void Start(const char* config = nullptr)
    {
        m_server.reset();
        if (config) Serve(config);
        m_program = StartUninstaller();
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &m_main)) << "the main window did not appear";
        PointAtMain();
        ASSERT_TRUE(WaitForFirstFrame(m_main)) << "the main window was not drawn";
    }

    // Without a window manager the X keyboard focus follows the pointer: keys reach the window
    // under it. A spot of bare background, away from every control.
    void PointAtMain() { MouseMove(m_main.x + 100, m_main.y + 350); }
    void PointAtCoupon(const WindowGeometry& coupon) { MouseMove(coupon.x + 40, coupon.y + 300); }

    static const AccessibleNode* Named(const std::vector<AccessibleNode>& nodes, const std::string& name)
    {
        for (const AccessibleNode& node : nodes)
            if (node.id != 0 && node.name == name) return &node;
        return nullptr;
    }

    // The reader's tree of a window matches the table, places relative to the client object.
    static void ExpectTree(const std::vector<AccessibleNode>& nodes, const std::vector<Expected>& table)
    {
        std::string seen;
        for (const AccessibleNode& node : nodes)
            seen += std::to_string(node.id) + " " + node.role + " " + node.name + "\n";
        ASSERT_EQ(nodes.size(), table.size() + 1) << seen;
        const AccessibleNode& client = nodes[0];
        EXPECT_EQ(client.role, "client");
        EXPECT_EQ(client.name, kWindowTitle);
        for (size_t i = 0; i < table.size(); ++i) {
            const Expected& e = table[i];
            const AccessibleNode& node = nodes[i + 1];
            SCOPED_TRACE(testing::Message() << "child " << node.id << " \"" << e.name << "\"");
            EXPECT_EQ(node.id, static_cast<int>(i + 1));
            EXPECT_EQ(node.role, e.role);
            if (e.name[0] != 0) {
                EXPECT_EQ(node.name, e.name);
            }
            EXPECT_EQ(node.Has("invisible"), e.width == 0);
            EXPECT_EQ(node.located, e.width != 0);
            EXPECT_EQ(node.Has("focusable"), e.focusable);
            EXPECT_FALSE(node.Has("unavailable"));
            if (e.width != 0) {
                EXPECT_EQ(node.x - client.x, e.x);
                EXPECT_EQ(node.y - client.y, e.y);
                EXPECT_EQ(node.width, e.width);
                EXPECT_EQ(node.height, e.height);
            }
        }
    }

    // Waits until the named control of the main window is on screen (its page is shown).
    bool WaitShown(const std::string& name, std::chrono::milliseconds timeout, const char* window = kMain)
    {
        return WaitUntil(
            [&] {
                std::vector<AccessibleNode> nodes = AccessibleTree(window);
                const AccessibleNode* node = Named(nodes, name);
                return node && !node->Has("invisible");
            },
            timeout, 200ms);
    }

    // The name of the control that has the keyboard focus, or empty.
    std::string Focused(const char* window = kMain)
    {
        for (const AccessibleNode& node : AccessibleTree(window))
            if (node.id != 0 && node.Has("focused")) return node.name;
        return std::string();
    }

    // Keys go to the window under the pointer; what they change is waited for where it is checked.
    void Press(const std::string& keys) { Key(keys); }

    // Waits until the named control of the window has the keyboard focus.
    bool FocusComes(const std::string& name, const char* window = kMain)
    {
        return WaitUntil([&] { return Focused(window) == name; }, 10s, 100ms);
    }

    bool CueAt(int x, int y) { return ColorNear(TakeScreenshot().Pixel(m_main.x + x, m_main.y + y), kCueDark, 12); }

    void ExpectQuits()
    {
        std::optional<int> code = m_program.WaitExit(20s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }

    // Kept: the program quits with the coupon recorded; declined: the uninstall runs to its end.
    void ExpectOfferAnswered(bool accepted)
    {
        if (accepted) {
            ExpectQuits();
            EXPECT_EQ(RegQuery(kMainKey, kCouponValue), std::optional<std::string>("1"));
            ExpectNothingRemoved();
        } else {
            EXPECT_TRUE(WaitShown("再见", 60s)) << "the uninstall did not run to its end";
            ExpectRemoved();
        }
    }

    WindowGeometry m_main;
};

const std::vector<Expected> kWelcomePage = {
    {"卸载", "statictext", 40, 35, 200, 20, false},  {"关闭", "pushbutton", 663, 32, 30, 24, true},
    {"卸载", "pushbutton", 160, 378, 190, 50, true}, {"再想想", "pushbutton", 380, 378, 190, 50, true},
    {"", "statictext", 0, 0, 0, 0, false},           {"", "progressbar", 0, 0, 0, 0, false},
    {"再见", "pushbutton", 0, 0, 0, 0, false},       {"", "statictext", 0, 0, 0, 0, false},
};

const std::vector<Expected> kFinishPage = {
    {"卸载", "statictext", 40, 35, 200, 20, false},  {"关闭", "pushbutton", 663, 32, 30, 24, true},
    {"卸载", "pushbutton", 0, 0, 0, 0, false},       {"再想想", "pushbutton", 0, 0, 0, 0, false},
    {"", "statictext", 0, 0, 0, 0, false},           {"", "progressbar", 0, 0, 0, 0, false},
    {"再见", "pushbutton", 270, 378, 190, 50, true}, {"", "statictext", 60, 440, 610, 15, false},
};

TEST_F(AccessTest, TheSecondTabAndReturnGiveUpAndRemoveNothing)
{
    Start();
    // No cue before the keyboard is used; the first Tab meets "卸载", the second "再想想", each
    // with a cue inside the button.
    EXPECT_FALSE(CueAt(380 + 2 + 60, 378 + 2));
    Press("Tab");
    EXPECT_TRUE(FocusComes("卸载")) << Focused();
    EXPECT_TRUE(WaitUntil([&] { return CueAt(160 + 2 + 60, 378 + 2); }, 10s, 100ms));
    Press("Tab");
    EXPECT_TRUE(FocusComes("再想想")) << Focused();
    EXPECT_TRUE(WaitUntil([&] { return CueAt(380 + 2 + 60, 378 + 2); }, 10s, 100ms));
    SaveScreenshot("keyboard-focus");
    EXPECT_FALSE(CueAt(160 + 2 + 60, 378 + 2));
    Press("Return");
    ExpectQuits();
    ExpectNothingRemoved();
}

TEST_F(AccessTest, TabToUninstallAndReturnRunsTheWholeFlow)
{
    Start();  // no configuration server: no offer
    AccessibleEventRecorder events(kMain);
    // Tab follows the reading order and wraps from the last button to the first, Shift+Tab goes
    // back.
    struct Step {
        const char* keys;
        const char* focus;
    };
    const Step walk[] = {
        {"Tab", "卸载"},       {"Tab", "再想想"},       {"Tab", "关闭"},       {"Tab", "卸载"},
        {"shift+Tab", "关闭"}, {"shift+Tab", "再想想"}, {"shift+Tab", "卸载"},
    };
    for (const Step& step : walk) {
        Press(step.keys);
        EXPECT_TRUE(FocusComes(step.focus)) << "after " << step.keys << ": " << Focused();
    }
    Press("Return");
    ASSERT_TRUE(WaitShown("再见", 60s)) << "the finish page did not come";
    ExpectRemoved();

    // The goodbye button is the finish page's first Tab.
    Press("Tab");
    EXPECT_TRUE(FocusComes("再见")) << Focused();
    std::vector<AccessibleEvent> heard = events.Finish();
    Press("space");
    ExpectQuits();

    // A reader heard the focus move, the pages change and the bar fill.
    std::vector<std::string> focus, shown, hidden, values;
    for (const AccessibleEvent& e : heard) {
        if (e.kind == "focus") focus.push_back(e.said);
        if (e.kind == "show") shown.push_back(e.said);
        if (e.kind == "hide") hidden.push_back(e.said);
        if (e.kind == "value") values.push_back(e.said);
    }
    EXPECT_EQ(focus, (std::vector<std::string>{"卸载", "再想想", "关闭", "卸载", "关闭", "再想想", "卸载", "再见"}));
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), "再想想"), hidden.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "再见"), shown.end());
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), "100%");  // the bar's last value, as a reader asks for it after the event
}

TEST_F(AccessTest, TheOfferIsAnsweredByKeyboard)
{
    struct Case {
        const char* name;
        std::vector<const char*> keys;  // in the offer, after it opened
        bool accepted;
    };
    const Case cases[] = {
        {"first Tab, Return: the offer taken", {"Tab", "Return"}, true},
        {"two Tabs, Space: the offer declined", {"Tab", "Tab", "space"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        Start(kOfferOn);
        Press("Tab");
        ASSERT_TRUE(FocusComes("卸载")) << Focused();
        Press("Return");
        WindowGeometry coupon;
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 451, 448, 10s, &coupon)) << "the offer did not open";
        PointAtCoupon(coupon);
        ASSERT_TRUE(WaitForFirstFrame(coupon)) << "the offer was not drawn";
        Press(c.keys[0]);
        EXPECT_TRUE(FocusComes("立即使用", kCoupon)) << Focused(kCoupon);
        for (size_t i = 1; i < c.keys.size(); ++i) Press(c.keys[i]);
        PointAtMain();
        ExpectOfferAnswered(c.accepted);
        if (!c.accepted) {
            // The keyboard is back on the main window: the finish page answers keys alone.
            Press("Tab");
            EXPECT_TRUE(FocusComes("再见")) << Focused();
            Press("Return");
            ExpectQuits();
        }
        m_program.Kill();
    }
}

TEST_F(AccessTest, AReaderSeesEachPageAndItsButtonsActAsClicks)
{
    Start();
    WindowGeometry frame = m_main;
    // The accessibility libraries come with the reader's first request, not with the window.
    const char* const libraries[] = {"oleacc.dll", "oleaut32.dll"};
    for (const char* library : libraries) EXPECT_FALSE(m_program.HasMapped(library)) << library << " at start";
    std::vector<AccessibleNode> welcome = AccessibleTree(kMain);
    for (const char* library : libraries) EXPECT_TRUE(m_program.HasMapped(library)) << library << " for the reader";
    SCOPED_TRACE("welcome page");
    ExpectTree(welcome, kWelcomePage);
    ASSERT_FALSE(welcome.empty());
    EXPECT_EQ(welcome[0].x, frame.x);
    EXPECT_EQ(welcome[0].y, frame.y);
    EXPECT_EQ(welcome[0].width, 730);
    EXPECT_EQ(welcome[0].height, 500);
    // The page's only message is in the window's picture: the window is described by its words.
    EXPECT_EQ(welcome[0].description, "感谢您的使用，我们下次再见");
    for (size_t i = 1; i < welcome.size(); ++i) EXPECT_EQ(welcome[i].description, "") << "child " << i;

    // The uninstall button's default action is its click: the progress page, then the finish.
    AccessibleEventRecorder events(kMain);
    ASSERT_TRUE(AccessibleDefaultAction(kMain, "卸载"));
    ASSERT_TRUE(WaitShown("再见", 60s)) << "the finish page did not come";
    std::vector<AccessibleEvent> heard = events.Finish();
    ExpectRemoved();
    {
        SCOPED_TRACE("finish page");
        const std::vector<AccessibleNode> finish = AccessibleTree(kMain);
        ExpectTree(finish, kFinishPage);
        ASSERT_FALSE(finish.empty());
        EXPECT_EQ(finish[0].description, "感谢您的使用，我们下次再见");
    }
    // The progress page as a reader met it: the text and the bar came, the bar's value rose to
    // the end (a reader asks for the value when the event reaches it, so steps may be skipped).
    std::vector<int> values;
    bool textShown = false;
    for (const AccessibleEvent& e : heard) {
        if (e.kind == "value") values.push_back(std::atoi(e.said.c_str()));
        if (e.kind == "show" && e.child == 5) textShown = true;
    }
    EXPECT_TRUE(textShown);
    ASSERT_GE(values.size(), 2u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), 100);

    ASSERT_TRUE(AccessibleDefaultAction(kMain, "再见"));
    ExpectQuits();
}

TEST_F(AccessTest, TheWelcomeButtonsDefaultActionsQuitAsTheirClicks)
{
    for (const char* name : {"再想想", "关闭"}) {
        SCOPED_TRACE(name);
        InstallMendara();
        Start();
        ASSERT_TRUE(AccessibleDefaultAction(kMain, name));
        ExpectQuits();
        ExpectNothingRemoved();
    }
}

TEST_F(AccessTest, AReaderSeesTheOfferHearsItsCountdownSeldomAndAnswersIt)
{
    struct Case {
        const char* button;
        bool accepted;
    };
    for (const Case& c : {Case{"立即使用", true}, Case{"仍要卸载", false}}) {
        SCOPED_TRACE(c.button);
        InstallMendara();
        Start(kOfferOn);
        // Off screen, a button does nothing for a reader.
        EXPECT_FALSE(AccessibleDefaultAction(kMain, "再见"));
        ASSERT_TRUE(AccessibleDefaultAction(kMain, "卸载"));
        WindowGeometry coupon;
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 451, 448, 10s, &coupon)) << "the offer did not open";
        ASSERT_TRUE(WaitForFirstFrame(coupon)) << "the offer was not drawn";
        std::vector<AccessibleNode> nodes = AccessibleTree(kCoupon);
        ExpectTree(nodes, {
                              {"真的要离开了吗？", "statictext", 0, 40, 451, 40, false},
                              {"所有会员最低价格", "statictext", 0, 190, 451, 30, false},
                              {"终身会员仅19.9元", "statictext", 0, 220, 451, 40, false},
                              {"", "statictext", 110, 110, 57, 54, false},
                              {"", "statictext", 30, 310, 120, 120, false},
                              {"立即使用", "pushbutton", 204, 330, 200, 55, true},
                              {"仍要卸载", "pushbutton", 300, 395, 100, 20, true},
                          });
        ASSERT_EQ(nodes.size(), 8u);
        // The clock is one text with its units, spoken by the hours' label; its other digits are
        // its parts.
        EXPECT_EQ(nodes[4].name.rfind("剩余时间", 0), 0u) << nodes[4].name;
        EXPECT_NE(nodes[4].name.find("小时"), std::string::npos) << nodes[4].name;
        EXPECT_EQ(nodes[4].name.size(), std::string("剩余时间00小时00分00秒").size()) << nodes[4].name;
        // The notice as written, without the indents and line breaks of its layout.
        EXPECT_EQ(nodes[5].name, "【温馨提示】活动仅限48小时全网最低价出售永久技术支持修复失败退款");
        EXPECT_EQ(nodes[0].x, coupon.x);
        EXPECT_EQ(nodes[0].y, coupon.y);

        if (!c.accepted) {
            // Eleven seconds of a countdown that changes every second: at most two announcements,
            // ten seconds apart or more.
            AccessibleEventRecorder events(kCoupon);
            std::this_thread::sleep_for(11500ms);
            std::vector<int> times;
            for (const AccessibleEvent& e : events.Finish())
                if (e.kind == "name" && e.child == 4 && e.windowClass == kCoupon) times.push_back(e.ms);
            ASSERT_GE(times.size(), 1u);
            EXPECT_LE(times.size(), 2u);
            if (times.size() == 2) {
                EXPECT_GE(times[1] - times[0], 9900);
            }
        }

        ASSERT_TRUE(AccessibleDefaultAction(kCoupon, c.button));
        ExpectOfferAnswered(c.accepted);
        m_program.Kill();
    }
}

// The offer at 100 % and 200 %: the focus cue of its small text button, and its rounded corners.
class OfferAtScaleTest : public AccessTest, public ::testing::WithParamInterface<unsigned> {
protected:
    static void TearDownTestSuite()
    {
        // The tests after these run at 100 %.
        if (s_dpi != 96) SetSystemDpi(96);
        s_dpi = 96;
    }

    void SetUp() override
    {
        if (s_dpi != GetParam()) {
            SetSystemDpi(GetParam());
            s_dpi = GetParam();
        }
        AccessTest::SetUp();
    }

    int S(int layout) const { return static_cast<int>(std::floor(layout * GetParam() / 96.0 + 0.5)); }

    // Opens the offer by keys alone: Tab to "卸载", then Return.
    void OpenOfferByKeys(WindowGeometry* coupon)
    {
        Serve(kOfferOn);
        m_program = StartUninstaller();
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, S(730), S(500), 30s, &m_main))
            << "the main window did not appear";
        MouseMove(m_main.x + S(100), m_main.y + S(350));
        ASSERT_TRUE(WaitForFirstFrame(m_main));
        Press("Tab");
        ASSERT_TRUE(FocusComes("卸载")) << Focused();
        Press("Return");
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, S(451), S(448), 10s, coupon)) << "the offer did not open";
        MouseMove(coupon->x + S(40), coupon->y + S(300));
        ASSERT_TRUE(WaitForFirstFrame(*coupon));
    }

    static unsigned s_dpi;
};

unsigned OfferAtScaleTest::s_dpi = 96;

// The focus cue on the offer's small text button "仍要卸载": drawn, and nowhere on or beside a
// pixel of its text or underline.
TEST_P(OfferAtScaleTest, TheSmallButtonsCueLeavesItsTextClear)
{
    WindowGeometry coupon;
    OpenOfferByKeys(&coupon);
    // "uninst" at (300,395)-(400,415), and a margin around it.
    const int left = coupon.x + S(300) - S(4), top = coupon.y + S(395) - S(4);
    const int right = coupon.x + S(400) + S(4), bottom = coupon.y + S(415) + S(4);
    Press("Tab");
    ASSERT_TRUE(FocusComes("立即使用", kCoupon)) << Focused(kCoupon);
    std::this_thread::sleep_for(500ms);
    const Screenshot without = TakeScreenshot();
    Press("Tab");
    ASSERT_TRUE(FocusComes("仍要卸载", kCoupon)) << Focused(kCoupon);
    ASSERT_TRUE(WaitUntil([&] { return RegionDifference(without, TakeScreenshot(), left, top, right, bottom) > 0; },
                          10s, 100ms))
        << "no cue came";
    std::this_thread::sleep_for(500ms);
    const Screenshot with = TakeScreenshot();
    SaveScreenshot(std::string("focus-cue-small-button-") + std::to_string(GetParam() * 100 / 96));
    // The text: what differs from the card's colour before the cue; the cue: what the focus changed.
    const unsigned card = without.Pixel(coupon.x + S(302), coupon.y + S(405));
    auto text = [&](int x, int y) { return !ColorNear(without.Pixel(x, y), card, 24); };
    int cue = 0;
    std::string touching;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (with.Pixel(x, y) == without.Pixel(x, y)) continue;
            ++cue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (text(x + dx, y + dy) && touching.size() < 200)
                        touching += std::to_string(x - coupon.x) + "," + std::to_string(y - coupon.y) + " ";
        }
    }
    EXPECT_GT(cue, S(100)) << "too little of a cue";
    EXPECT_TRUE(touching.empty()) << "cue pixels on or beside the text, at " << touching;
}

// The rounded corners' edge pixels, where the card's picture has a partial alpha, are its colour
// times alpha / 255, once: dark fringes would be the colour times (alpha / 255) squared. Without a
// compositor the X server shows a partial pixel of a layered window as its premultiplied colour,
// so the screen shows exactly that. At 200 % the pixels come from the picture drawn at twice the
// size, couponbk@2x.png.
TEST_P(OfferAtScaleTest, TheCornersEdgePixelsAreTheirColourTimesAlphaOnce)
{
    WindowGeometry coupon;
    OpenOfferByKeys(&coupon);
    struct Edge {
        int x, y;           // in the window
        unsigned art;       // the picture's colour there, 0xRRGGBB
        unsigned alpha;     // and its alpha
        unsigned expected;  // on screen
    };
    const std::vector<Edge> at100 = {
        {26, 0, 0xFCF4DF, 112, 0x6F6B62},   // top left: the cream card
        {424, 0, 0xFCF4DF, 112, 0x6F6B62},  // top right
        {2, 436, 0xD63A30, 159, 0x85241E},  // bottom left: the red band
        {448, 436, 0xD63A30, 159, 0x85241E},
    };
    const std::vector<Edge> at200 = {
        {54, 0, 0xFCF4DF, 96, 0x5F5C54},
        {847, 0, 0xFCF4DF, 96, 0x5F5C54},
        {0, 862, 0xD63A30, 159, 0x85241E},
        {901, 862, 0xD63A30, 159, 0x85241E},
    };
    const Screenshot shot = TakeScreenshot();
    SaveScreenshot(std::string("offer-corners-") + std::to_string(GetParam() * 100 / 96));
    for (const Edge& e : GetParam() == 96 ? at100 : at200) {
        // The expected value is the art's once premultiplied colour, rounded.
        for (int shift : {16, 8, 0}) {
            const unsigned channel = (e.art >> shift) & 0xFF;
            ASSERT_EQ((channel * e.alpha + 127) / 255, (e.expected >> shift) & 0xFF) << "the table itself";
        }
        const unsigned seen = shot.Pixel(coupon.x + e.x, coupon.y + e.y);
        EXPECT_TRUE(ColorNear(seen, e.expected, 3))
            << e.x << "," << e.y << ": " << std::hex << seen << " for " << e.expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, OfferAtScaleTest, ::testing::Values(96u, 192u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "At" + std::to_string(info.param * 100 / 96);
                         });

}  // namespace
}  // namespace e2e
