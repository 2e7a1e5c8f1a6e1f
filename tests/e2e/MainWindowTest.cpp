// The main window on screen: placement, shape, title, close button, drag band, single instance.
#include "tests/support/Harness.h"
#include "base/ProductFacts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Drives the real program from outside, through mouse, keys, screenshots and exit codes. The suite
// shares one installation and one coloured backdrop, while each fixture test starts its own
// process and records where its window appeared. Probe and click positions are written relative to
// the window and turned into screen positions from that record. The last test stands outside the
// fixture because it starts the program with arguments of its own.
constexpr int kWidth = 730;
constexpr int kHeight = 500;
// The desktop behind the window, a colour no part of the skin has.
constexpr unsigned kDesktop = 0xC03080;

class MainWindowTest : public ::testing::Test {
protected:
    // The backdrop has to be up before the first SetUp, whose screenshot serves as the picture of
    // the desktop without the window.
    static void SetUpTestSuite()
    {
        InstallMendara();
        s_backdrop = new Backdrop(kDesktop);
    }
    static void TearDownTestSuite()
    {
        delete s_backdrop;
        s_backdrop = nullptr;
    }

    // The pointer is parked in the corner first, so that it does not rest on the close button and
    // turn it red. A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        MouseMove(1, 1);
        m_before = TakeScreenshot();
        m_program = StartUninstaller();
        ASSERT_TRUE(WaitForWindow(product::kWindowTitle, 30s, &m_window)) << "the main window did not appear";
        ASSERT_TRUE(WaitForFirstFrame(m_window)) << "the main window was not drawn";
    }

    // A program left running would make the next test's start a second instance, which ends with
    // 255 and shows no window.
    void TearDown() override { m_program.Kill(); }

    // With the window centred on a 1366x768 screen its origin is (318, 134), so the close button's
    // (678, 44) becomes (996, 178).
    int X(int clientX) const { return m_window.x + clientX; }
    int Y(int clientY) const { return m_window.y + clientY; }

    static Backdrop* s_backdrop;
    Screenshot m_before;
    Process m_program;
    WindowGeometry m_window;
};

Backdrop* MainWindowTest::s_backdrop = nullptr;

TEST_F(MainWindowTest, AppearsCentredWithItsShapeTitleAndCloseButton)
{
    SaveScreenshot("main-window");
    EXPECT_EQ(m_window.width, kWidth);
    EXPECT_EQ(m_window.height, kHeight);
    Screenshot shot = TakeScreenshot();
    // Integer division rounds down: a screen 1365 wide gives 635 / 2 = 317.
    EXPECT_EQ(m_window.x, (shot.width - kWidth) / 2);
    EXPECT_EQ(m_window.y, (shot.height - kHeight) / 2);

    // The transparent margin shows what lay behind the window; the panel is teal.
    struct Probe {
        int x, y;
    };
    // The points (29, 28) and (700, 471) lie one pixel diagonally outside (30, 29) and (699, 470),
    // which are probed below as opaque; together they pin two opposite corners of the panel.
    for (Probe p : {Probe{5, 5}, Probe{15, 250}, Probe{720, 490}, Probe{365, 480}, Probe{29, 28}, Probe{700, 471}}) {
        EXPECT_EQ(shot.Pixel(X(p.x), Y(p.y)), kDesktop) << p.x << "," << p.y;
        EXPECT_EQ(shot.Pixel(X(p.x), Y(p.y)), m_before.Pixel(X(p.x), Y(p.y))) << p.x << "," << p.y;
    }
    for (Probe p : {Probe{30, 29}, Probe{699, 470}, Probe{365, 250}})
        EXPECT_NE(shot.Pixel(X(p.x), Y(p.y)), kDesktop) << p.x << "," << p.y;
    EXPECT_TRUE(ColorNear(shot.Pixel(X(40), Y(200)), 0x14C2C8, 30));
    EXPECT_TRUE(ColorNear(shot.Pixel(X(690), Y(200)), 0x2ADFDD, 30));

    // The white title "卸载" at (40,35)-(240,55), and the grey cross of the close button.
    EXPECT_TRUE(RegionHas(shot, X(40), Y(35), X(80), Y(55), 0xFFFFFF, 40));
    EXPECT_TRUE(RegionHas(shot, X(663), Y(32), X(693), Y(56), 0x746F7B, 30));
    EXPECT_FALSE(RegionHas(shot, X(663), Y(32), X(693), Y(56), 0xFF1721, 30));
}

TEST_F(MainWindowTest, CloseButtonTurnsRedUnderThePointer)
{
    // The middle of the rectangle searched below: 663 to 693 across, 32 to 56 down.
    MouseMove(X(678), Y(44));
    Screenshot shot;
    // The result is not tested here: on a timeout the last shot is still saved, and the
    // expectations below then fail on it.
    WaitUntil(
        [&] {
            shot = TakeScreenshot();
            return RegionHas(shot, X(663), Y(32), X(693), Y(56), 0xFF1721, 30);
        },
        10s, 100ms);
    SaveScreenshot("close-hot");
    EXPECT_TRUE(RegionHas(shot, X(663), Y(32), X(693), Y(56), 0xFF1721, 30));
    EXPECT_TRUE(RegionHas(shot, X(663), Y(32), X(693), Y(56), 0xFFFFFF, 30));
}

TEST_F(MainWindowTest, CloseButtonEndsTheProgramWithExitCodeZero)
{
    Click(X(678), Y(44));
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
}

TEST_F(MainWindowTest, EscapeEndsTheProgramWithExitCodeZero)
{
    Click(X(100), Y(200));  // the window takes the keyboard focus
    Key("Escape");
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
}

TEST_F(MainWindowTest, SecondInstanceExitsAtOnceWithMinusOneAndBringsTheRunningWindowToTheFront)
{
    // Another program's window in front: the product's, which records its activation.
    const std::string record = InstallFolder() + "/fixora-ran.txt";
    // An "active" left by an earlier run would otherwise satisfy the first wait.
    std::remove(record.c_str());
    Process other({"wine", InstallFolderWindows() + "\\Fixora.exe", "stay"});
    auto lastActivation = [&] {
        // The record's last word of the two.
        const std::string text = ReadFile(record);
        // The search also hits the tail of "inactive", so the two letters before the match decide.
        // The check for at least 2 keeps the subtraction from wrapping when the record begins with
        // "active".
        const size_t at = text.rfind("active");
        if (at == std::string::npos) return std::string("none");
        return at >= 2 && text.compare(at - 2, 2, "in") == 0 ? std::string("inactive") : std::string("active");
    };
    // Only a window known to have been in front can show, by turning inactive, that the second
    // start took the front from it.
    ASSERT_TRUE(WaitUntil([&] { return lastActivation() == "active"; }, 30s)) << ReadFile(record);

    Process second = StartUninstaller();
    std::optional<int> code = second.WaitExit(20s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 255);  // -1 as the shell sees it
    // It shows nothing of its own; the running window takes the front from the other program's.
    EXPECT_EQ(CountWindows(product::kWindowTitle), 1);
    EXPECT_TRUE(m_program.IsRunning());
    EXPECT_TRUE(WaitUntil([&] { return lastActivation() == "inactive"; }, 10s)) << ReadFile(record);
    other.Kill();
}

TEST_F(MainWindowTest, DragInTheCaptionBandMovesTheWindowAndNowhereElse)
{
    struct Case {
        const char* where;
        int x, y;
        bool moves;
    };
    const Case cases[] = {
        {"below the band", 100, 300, false},
        {"transparent margin: the press goes to what lies behind", 10, 100, false},
        {"close button", 678, 44, false},
        {"last row of the band", 100, 299, true},
    };
    for (const Case& c : cases) {
        // Looked up afresh for each case, since a drag that moves the window leaves m_window out
        // of date.
        std::optional<WindowGeometry> found = FindWindow(product::kWindowTitle);
        ASSERT_TRUE(found.has_value());
        WindowGeometry before = *found;
        // On the close button the press at (678, 44) is released at (738, 84), beyond the window's
        // width of 730.
        Drag(before.x + c.x, before.y + c.y, before.x + c.x + 60, before.y + c.y + 40);
        WindowGeometry after;
        WaitForWindowAt(product::kWindowTitle, before.x + (c.moves ? 60 : 0), before.y + (c.moves ? 40 : 0), 2s,
                        &after);
        EXPECT_EQ(after.x, before.x + (c.moves ? 60 : 0)) << c.where;
        EXPECT_EQ(after.y, before.y + (c.moves ? 40 : 0)) << c.where;
    }
    EXPECT_TRUE(m_program.IsRunning());  // the drag over the close button clicked nothing
}

TEST(MainWindowArguments, CommandLineArgumentsChangeNothing)
{
    InstallMendara();
    Process program = StartUninstaller({"/S", "--uninstall", "C:\\Windows", "/?"});
    WindowGeometry window;
    ASSERT_TRUE(WaitForWindow(product::kWindowTitle, 30s, &window));
    EXPECT_EQ(window.width, kWidth);
    EXPECT_EQ(window.height, kHeight);
    ASSERT_TRUE(WaitForFirstFrame(window));
    Click(window.x + 678, window.y + 44);
    std::optional<int> code = program.WaitExit(20s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    // The program's file is still in place, so "/S" and "--uninstall" started no removal.
    EXPECT_TRUE(FileExists(InstallFolder() + "/" + product::kProgram));
}

}  // namespace
}  // namespace e2e
