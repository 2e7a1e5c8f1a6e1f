// The uninstall flow as a user meets it: the welcome page, the retention offer and its answers,
// the progress page, the finish page, and what an uninstall leaves behind.
#include "tests/support/EndToEndTest.h"
#include "tests/support/Harness.h"
#include "tests/support/UserValue.h"
#include "tests/e2e/InstalledProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

enum class Page {
    Welcome,
    Progress,
    Finish,
    Unknown
};

const char* PageName(Page page)
{
    switch (page) {
    case Page::Welcome: return "welcome";
    case Page::Progress: return "progress";
    case Page::Finish: return "finish";
    default: return "unknown";
    }
}

// One run of the uninstaller from the installation folder of a fresh installation.
class FlowTest : public EndToEndTest {
protected:
    void Start(const std::string& workingFolder = {})
    {
        m_program = StartUninstaller({}, workingFolder);
        WaitForMain();
    }

    // Starts the uninstaller as given in `argv` (from another folder, or under another locale).
    void StartAs(const std::vector<std::string>& argv, const std::string& workingFolder)
    {
        m_program = Process(argv, workingFolder);
        WaitForMain();
    }

    void WaitForMain()
    {
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &m_main)) << "the main window did not appear";
        ASSERT_TRUE(WaitForFirstFrame(m_main)) << "the main window was not drawn";
    }

    void ClickMain(int x, int y) { Click(m_main.x + x, m_main.y + y); }

    // Which page the welcome pane shows, from the pixels: the uninstall button's light grey, the
    // goodbye button's blue at the same place, or the progress bar's track below.
    Page CurrentPage()
    {
        Screenshot shot = TakeScreenshot();
        unsigned button = shot.Pixel(m_main.x + 290, m_main.y + 403);
        unsigned track = shot.Pixel(m_main.x + 61, m_main.y + 442);
        unsigned panel = shot.Pixel(m_main.x + 61, m_main.y + 462);
        if (ColorNear(button, 0xE8EBED, 30)) return Page::Welcome;
        // The goodbye button's blue has much more blue than green; the teal panel about as much.
        int g = (button >> 8) & 0xFF, b = button & 0xFF;
        if (b - g > 25) return Page::Finish;
        if (!ColorNear(track, panel, 40)) return Page::Progress;
        return Page::Unknown;
    }

    bool WaitForPage(Page page, std::chrono::milliseconds timeout)
    {
        return WaitUntil([&] { return CurrentPage() == page; }, timeout, 100ms);
    }

    // Filled width of the progress bar: the part of its row that is neither the black track nor
    // the panel.
    int ProgressFill(const Screenshot& shot)
    {
        int filled = 0;
        for (int x = 60; x < 670; ++x) {
            unsigned p = shot.Pixel(m_main.x + x, m_main.y + 442);
            int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            filled += std::max(r, std::max(g, b)) > 0x40;
        }
        return filled;
    }

    bool CouponShown(WindowGeometry* coupon, std::chrono::milliseconds timeout)
    {
        return WaitForWindowOfSize(kWindowTitle, 451, 448, timeout, coupon);
    }

    // With the offer switched on, a click on "welcome_normal_uninst" opens the coupon window.
    bool OpenOffer(WindowGeometry* coupon, const std::string& workingFolder = {})
    {
        Serve(kOfferOn);
        Start(workingFolder);
        ClickMain(255, 403);
        return CouponShown(coupon, 10s) && WaitForFirstFrame(*coupon);
    }

    // Before a start whose log WaitForTheWalk reads: a run's log appears only once its folder has
    // been judged, a while after the window, and the log of the run before must not answer for it.
    static void DropTheLastLog() { std::remove(UninstallLog().c_str()); }

    // Once the uninstall has been started: true when the walk over the installation folder has
    // begun, as the log tells.
    static bool WaitForTheWalk()
    {
        return WaitUntil([] { return ReadFile(UninstallLog()).find("folder: \"Path\"") != std::string::npos; }, 20s,
                         20ms);
    }

    WindowGeometry m_main;
};

// The product at work while the uninstaller opens: it runs until the user has chosen to remove it,
// and an accepted offer leaves the copy that runs instead of starting another.
TEST_F(FlowTest, NothingIsStoppedBeforeTheUserHasChosen)
{
    struct Case {
        const char* name;
        const char* config;
        int clickX;  // on the main window, at the height of its buttons
        bool accept;
        bool removes;
    };
    const Case cases[] = {
        {"think again", kOfferOn, 475, false, false},
        {"offer accepted", kOfferOn, 255, true, false},
        {"uninstall", kOfferOff, 255, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        RegDeleteValue(kMainKey, kPayValue);
        RegDeleteValue(kMainKey, kCouponValue);
        Process product({"wine", InstallFolderWindows() + "\\Fixora.exe", "stay"});
        ASSERT_TRUE(WaitForWindow("Fixora", 30s)) << "the product did not start";
        Serve(c.config);
        Start();
        // Longer than the stopping tool ever took when it was started with the window.
        std::this_thread::sleep_for(4s);
        EXPECT_TRUE(product.IsRunning()) << "stopped before the user chose";
        ClickMain(c.clickX, 403);
        if (c.accept) {
            WindowGeometry coupon;
            ASSERT_TRUE(CouponShown(&coupon, 10s) && WaitForFirstFrame(coupon));
            EXPECT_TRUE(product.IsRunning());
            Click(coupon.x + 304, coupon.y + 357);  // "ok"
        }
        if (!c.removes) {
            std::optional<int> code = m_program.WaitExit(20s);
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, 0);
            ExpectNothingRemoved();
        } else {
            EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
        }
        // The removal stops the product; otherwise the copy that ran is the only one.
        EXPECT_EQ(product.IsRunning(), !c.removes);
        if (!c.removes) {
            const std::string record = ReadFile(InstallFolder() + "/fixora-ran.txt");
            EXPECT_EQ(record.find("ran"), record.rfind("ran")) << record;
        }
        product.Kill();
        m_program.Kill();
    }
}

TEST_F(FlowTest, GiveUpQuitsAndRemovesNothing)
{
    Serve(kOfferOn);
    Start();
    EXPECT_EQ(CurrentPage(), Page::Welcome);
    ClickMain(475, 403);  // "welcome_normal_giveup"
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    ExpectNothingRemoved();
}

TEST_F(FlowTest, OfferShowsThePriceAndARunningCountdown)
{
    RegDeleteValue(kMainKey, kPayValue);
    RegDeleteValue(kMainKey, kCouponValue);
    WindowGeometry coupon;
    ASSERT_TRUE(OpenOffer(&coupon));
    SaveScreenshot("coupon");
    Screenshot first = TakeScreenshot();
    // The price line, red on the cream card; the seconds box changes once a second.
    EXPECT_TRUE(RegionHas(first, coupon.x + 100, coupon.y + 220, coupon.x + 350, coupon.y + 260, 0xE44B25, 40));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return RegionDifference(first, TakeScreenshot(), coupon.x + 284, coupon.y + 110, coupon.x + 341,
                                    coupon.y + 164) > 0;
        },
        10s, 200ms))
        << "the countdown did not move";
    // Nothing has started meanwhile.
    EXPECT_TRUE(RegKeyPresent(kUninstallEntry));
}

TEST_F(FlowTest, AcceptingTheOfferRestartsTheProductAndQuits)
{
    for (bool mainKeyMissing : {false, true}) {
        SCOPED_TRACE(mainKeyMissing ? "\"Main\" key missing" : "\"Main\" key there");
        InstallMendara();
        // Without the key "pay" and "uninstCoupon" read as empty: the offer is still made.
        if (mainKeyMissing) e2e::Run({"wine", "reg", "delete", kMainKey, "/f"});
        ASSERT_EQ(RegKeyPresent(kMainKey), !mainKeyMissing);
        WindowGeometry coupon;
        ASSERT_TRUE(OpenOffer(&coupon));
        Click(coupon.x + 304, coupon.y + 357);  // "ok"
        std::optional<int> code = m_program.WaitExit(20s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(RegQuery(kMainKey, kCouponValue), std::optional<std::string>("1"));
        ASSERT_TRUE(WaitUntil([] { return FileExists(InstallFolder() + "/fixora-ran.txt"); }, 10s));
        std::string record = ReadFile(InstallFolder() + "/fixora-ran.txt");
        EXPECT_NE(record.find("show: 9"), std::string::npos) << record;  // SW_RESTORE
        ExpectNothingRemoved();
    }
}

TEST_F(FlowTest, TheOfferDisablesTheMainWindow)
{
    WindowGeometry coupon;
    ASSERT_TRUE(OpenOffer(&coupon));
    ClickMain(678, 44);  // "system_close", beside the offer
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(m_program.IsRunning());
    EXPECT_TRUE(FindWindowOfSize(kWindowTitle, 451, 448).has_value());
    // The offer still answers, and the flow goes on from it.
    Click(coupon.x + 380, coupon.y + 405);  // "uninst"
    EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
}

TEST_F(FlowTest, EndingTheProgramDuringTheOfferRemovesNothing)
{
    struct Case {
        const char* what;
        std::vector<std::string> command;  // empty: the user's Escape on the offer
    };
    const Case cases[] = {
        // Backing out of the offer, as closing it: no answer.
        {"Escape", {}},
        // WM_QUIT reaches the offer's modal loop.
        {"quit", {"wine", EndSessionExe(), "quit", kWindowTitle}},
        {"end of the session", {"wine", EndSessionExe(), "logoff", kWindowTitle}},
        // WM_CLOSE to every window of the program, the offer first, as a user or a script stops it.
        {"taskkill without /f", {"wine", "taskkill", "/im", "uninst.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallMendara();
        WindowGeometry coupon;
        ASSERT_TRUE(OpenOffer(&coupon));
        if (c.command.empty()) {
            MouseMove(coupon.x + coupon.width / 2, coupon.y + 40);
            Key("Escape");
        } else {
            e2e::Run(c.command);
        }
        std::optional<int> code = m_program.WaitExit(20s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
        ExpectNothingRemoved();
        std::vector<std::string> log = LogLines(ReadFile(UninstallLog()));
        EXPECT_GE(FindLogLine(log, "window", {"offer: closed without an answer"}), 0) << ReadFile(UninstallLog());
        EXPECT_EQ(FindLogLine(log, "worker", {"removal:"}), -1);
    }
}

TEST_F(FlowTest, TheWindowAppearsWithinFourSecondsWhateverTheServerDoes)
{
    struct Case {
        const char* name;
        const char* behaviour;  // null: nothing listens on the port
        bool offer;
    };
    // The first case is the baseline: how long the window takes to appear on this machine, in
    // this run, when the fetch ends at once. A server that holds the fetch may add the budget of
    // three seconds to it, and no more than one more second.
    const Case cases[] = {
        {"nothing listens", nullptr, false},
        {"accepts and never answers", "silent", false},
        {"headers, then a byte a second", "trickle", false},
        {"slow answer inside the budget", "slow", true},
    };
    long long baseline = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        m_server.reset();
        // The answer switches the offer on: it shows only where the whole answer came in time.
        if (c.behaviour) m_server = std::make_unique<ConfigServer>(kOfferOn, c.behaviour, 1500);
        auto start = std::chrono::steady_clock::now();
        m_program = StartUninstaller();
        ASSERT_TRUE(WaitForWindowOfSize(kWindowTitle, 730, 500, 30s, &m_main)) << "the main window did not appear";
        auto appeared = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("[ window   ] %s: the main window appeared after %lld ms\n", c.name,
                    static_cast<long long>(appeared.count()));
        if (baseline < 0) baseline = appeared.count();
        EXPECT_LT(appeared.count(), baseline + 4000);

        ASSERT_TRUE(WaitForFirstFrame(m_main)) << "the main window was not drawn";
        ClickMain(255, 403);  // "welcome_normal_uninst"
        if (c.offer) {
            WindowGeometry coupon;
            ASSERT_TRUE(CouponShown(&coupon, 10s));
            ASSERT_TRUE(WaitForFirstFrame(coupon));
            Click(coupon.x + 380, coupon.y + 405);  // "uninst"
        } else {
            EXPECT_TRUE(WaitUntil([&] { return CurrentPage() != Page::Welcome; }, 10s));
            EXPECT_FALSE(FindWindowOfSize(kWindowTitle, 451, 448).has_value());
        }
        EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
        m_program.Kill();
    }
}

TEST_F(FlowTest, WithoutAnAcceptedInstallationFolderNothingIsStarted)
{
    // A program waits at the root of C:, the uninstaller's working folder: an empty folder joined
    // literally would name "\Fixora.exe" there, and a "Path" of "C:\" names it outright.
    struct Case {
        const char* name;
        const char* path;  // null: no "Path"
        bool offered;      // nothing installed: no offer
    };
    const Case cases[] = {
        {"no \"Path\"", nullptr, false},
        {"\"Path\" refused", "C:\\", true},
    };
    std::string rootProgram = DriveC() + "/" + kProgram;
    e2e::Run({"cp", StandInFixoraExe(), rootProgram});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        RegDeleteValue(kMainKey, kPayValue);
        RegDeleteValue(kMainKey, kCouponValue);
        if (c.path) {
            RegSet(kInstallKey, kInstallPathValue, c.path);
        } else {
            RegDeleteValue(kInstallKey, kInstallPathValue);
        }
        WindowGeometry coupon;
        ASSERT_EQ(OpenOffer(&coupon, DriveC()), c.offered);
        if (c.offered) {
            Click(coupon.x + 304, coupon.y + 357);  // "ok"
            std::optional<int> code = m_program.WaitExit(20s);
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, 0);
            EXPECT_EQ(RegQuery(kMainKey, kCouponValue), std::optional<std::string>("1"));
        } else {
            EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
            m_program.Kill();
        }
        std::this_thread::sleep_for(1s);
        EXPECT_FALSE(FileExists(InstallFolder() + "/fixora-ran.txt"));
        EXPECT_FALSE(FileExists(DriveC() + "/fixora-ran.txt"));
    }
    std::remove(rootProgram.c_str());
    std::remove((DriveC() + "/fixora-ran.txt").c_str());
}

// The finish page's line under the goodbye picture, as a reader is told it, and the log's last
// lines before the run's end say what stays and why; nothing when everything went. A run that
// finds nothing installed makes no offer, whatever the switch says.
TEST_F(FlowTest, TheFinishPageAndTheLogTellWhatStays)
{
    // "数据.dat", held open without sharing: it goes at the next restart, where it lies.
    const std::string lockedWindowsPath = InstallFolderWindows() + "\\data\\\xE6\x95\xB0\xE6\x8D\xAE.dat";
    struct Case {
        const char* name;
        const char* path;  // null: no "Path"; "": as installed
        bool noFolder;     // "Path" names a folder that is not there
        bool holdFile;
        const char* page;     // UTF-8
        const char* logLine;  // the last line before the end
        bool entryStays;
    };
    const Case cases[] = {
        {"all removed", "", false, false, "", "finish: everything removed", false},
        {"folder refused", "C:\\users", false, false, "安装文件夹不是本产品的文件夹，没有删除。",
         "finish: the installation folder was not removed, it is not the product's folder", true},
        {"no \"Path\"", nullptr, false, false, "本产品没有安装。", "finish: the product was not installed", false},
        {"a file in use", "", false, true, "部分文件将在电脑重启后删除。",
         "files will be removed when the computer restarts", false},
        {"nothing installed", "C:\\Mendara-gone", true, false, "本产品没有安装。",
         "finish: the product was not installed", false},
    };
    const char kSessionManager[] = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        RegDeleteValue(kMainKey, kPayValue);
        RegDeleteValue(kMainKey, kCouponValue);
        if (!c.path) RegDeleteValue(kInstallKey, kInstallPathValue);
        if (c.path && c.path[0]) RegSet(kInstallKey, kInstallPathValue, c.path);
        std::unique_ptr<Process> holder;
        if (c.holdFile) {
            e2e::Run(
                {"bash", "-c", "printf 'in use\\n' >\"$0\"", InstallFolder() + "/data/\xE6\x95\xB0\xE6\x8D\xAE.dat"});
            holder = std::make_unique<Process>(
                std::vector<std::string>{"wine", LockHolderExe(), lockedWindowsPath, "mendara-e2e-finish-lock"});
            ASSERT_TRUE(WaitUntil(
                [&] {
                    return e2e::Run({"wine", "cmd", "/c", "type", lockedWindowsPath}).exitCode != 0;
                },
                20s, 200ms))
                << "the file was not held";
        }
        // The offer is switched on: only the run with nothing installed must not make it.
        const bool installed = c.path && !c.noFolder;
        if (installed) {
            m_server.reset();
        } else {
            Serve(kOfferOn);
        }
        DropTheLastLog();
        Start();
        ClickMain(255, 403);
        EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
        EXPECT_FALSE(FindWindowOfSize(kWindowTitle, 451, 448).has_value());
        // The page's line is set with the log's lines, on the window's thread, once the worker
        // has ended: a reader asks after them.
        ASSERT_TRUE(
            WaitUntil([] { return ReadFile(UninstallLog()).find("finish: ") != std::string::npos; }, 10s, 50ms));
        std::vector<AccessibleNode> nodes = AccessibleTree("Main");
        ASSERT_FALSE(nodes.empty());
        // The line is the last control of the page, under the goodbye button.
        const AccessibleNode& line = nodes.back();
        EXPECT_EQ(line.role, "statictext");
        EXPECT_EQ(line.name, c.page);
        EXPECT_FALSE(line.Has("invisible"));
        SaveScreenshot(std::string("finish-") + c.name);
        holder.reset();
        EXPECT_EQ(RegKeyPresent(kUninstallEntry), c.entryStays);
        ClickMain(365, 403);  // "welcome_finish_bye"
        std::optional<int> code = m_program.WaitExit(20s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
        const std::string log = ReadFile(UninstallLog());
        SCOPED_TRACE(log);
        const std::vector<std::string> lines = LogLines(log);
        ASSERT_GE(lines.size(), 2u);
        // The run's last lines: what stays, then the end.
        EXPECT_NE(lines[lines.size() - 2].find(c.logLine), std::string::npos) << lines[lines.size() - 2];
        EXPECT_NE(lines.back().find("end:"), std::string::npos) << lines.back();
        const bool offerLine = FindLogLine(lines, "window", {"offer: no offer, the product is not installed"}) >= 0;
        EXPECT_EQ(offerLine, c.page == std::string("本产品没有安装。"));
        RegDeleteValue(kSessionManager, "PendingFileRenameOperations");
    }
}

TEST_F(FlowTest, DecliningTheOfferStartsTheUninstall)
{
    WindowGeometry coupon;
    ASSERT_TRUE(OpenOffer(&coupon));
    Click(coupon.x + 380, coupon.y + 405);  // "uninst"
    EXPECT_TRUE(WaitUntil([&] { return CurrentPage() == Page::Progress || CurrentPage() == Page::Finish; }, 10s));
    EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
    EXPECT_FALSE(RegKeyPresent(kUninstallEntry));
}

TEST_F(FlowTest, WithoutAnOfferTheUninstallStartsAtOnce)
{
    struct Case {
        const char* name;
        const char* pay;           // null: value absent
        const char* uninstCoupon;  // null: value absent
        const char* config;        // null: no server
    };
    const Case cases[] = {
        {"paying user", "1", nullptr, kOfferOn},
        {"offer taken before", nullptr, "0", kOfferOn},
        {"switch off", nullptr, nullptr, kOfferOff},
        {"server unreachable", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        RegDeleteValue(kMainKey, kPayValue);
        RegDeleteValue(kMainKey, kCouponValue);
        if (c.pay) RegSet(kMainKey, kPayValue, c.pay);
        if (c.uninstCoupon) RegSet(kMainKey, kCouponValue, c.uninstCoupon);
        m_server.reset();
        if (c.config) Serve(c.config);
        Start();
        ClickMain(255, 403);
        EXPECT_TRUE(WaitUntil([&] { return CurrentPage() != Page::Welcome; }, 10s));
        EXPECT_FALSE(FindWindowOfSize(kWindowTitle, 451, 448).has_value());
        EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
        m_program.Kill();
    }
}

TEST_F(FlowTest, UninstallRemovesTheProductAndKeepsTheRest)
{
    Start();  // no server: no offer
    ClickMain(255, 403);
    ASSERT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
    SaveScreenshot("finish");

    EXPECT_FALSE(RegKeyPresent(kUninstallEntry));
    EXPECT_EQ(RegQuery(kInstallKey, kVersionValue), std::nullopt);
    EXPECT_EQ(RegQuery(kInstallKey, kInstallPathValue), std::optional<std::string>(InstallFolderWindows()));
    EXPECT_EQ(RegQuery(kInstallKey, "Language"), std::optional<std::string>("zh-CN"));
    EXPECT_EQ(RegQuery(kMainKey, kPayValue), std::optional<std::string>("0"));
    EXPECT_EQ(RegQuery(kMainKey, kCouponValue), std::optional<std::string>(""));
    std::string startMenu = UserFolder() + "/AppData/Roaming/Microsoft/Windows/Start Menu";
    EXPECT_FALSE(FileExists(UserFolder() + "/Desktop/" + kDesktopShortcut));
    EXPECT_FALSE(FileExists(startMenu + "/" + kStartMenuFolder));
    EXPECT_TRUE(FileExists(startMenu + "/Programs/Mendara/Mendara.lnk"));
    EXPECT_TRUE(FileExists(DriveC() + "/users/Public/Desktop/Mendara.lnk"));
    EXPECT_FALSE(FileExists(InstallFolder()));

    ClickMain(365, 403);  // "welcome_finish_bye"
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(FlowTest, ProgressMovesAndCloseWaitsForTheEndOfTheRemoval)
{
    // Enough files that the removal takes a few seconds under Wine.
    AddBulkFiles();
    DropTheLastLog();
    Start();
    ClickMain(255, 403);
    ASSERT_TRUE(WaitForPage(Page::Progress, 10s)) << PageName(CurrentPage());

    // "system_close" and Escape while the removal runs do nothing.
    ClickMain(678, 44);
    Key("Escape");
    bool stillRemoving = FileExists(InstallFolder() + "/bulk");
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(m_program.IsRunning());

    // The bar grows to the end, under the white progress text; while the walk's first pass runs
    // (the log has not told its end yet) it follows the share of the entries handled.
    std::vector<int> fills;
    std::set<int> duringTheWalk;
    bool sawText = false;
    WaitUntil(
        [&] {
            const bool walking = ReadFile(UninstallLog()).find("removal: pass 1:") == std::string::npos;
            Screenshot shot = TakeScreenshot();
            if (ColorNear(shot.Pixel(m_main.x + 61, m_main.y + 442), shot.Pixel(m_main.x + 61, m_main.y + 462), 40))
                return true;  // the progress page has gone
            fills.push_back(ProgressFill(shot));
            // Above the walk's first value (20 %) and below its last (99 %).
            if (walking && fills.back() > 130 && fills.back() < 600) duringTheWalk.insert(fills.back());
            sawText = sawText ||
                      RegionHas(shot, m_main.x + 250, m_main.y + 403, m_main.x + 480, m_main.y + 418, 0xFFFFFF, 40);
            return false;
        },
        120s, 10ms);
    SaveScreenshot("after-progress");
    ASSERT_FALSE(fills.empty());
    EXPECT_TRUE(sawText);
    EXPECT_GT(*std::max_element(fills.begin(), fills.end()), *std::min_element(fills.begin(), fills.end()));
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << "the bar went back";
    EXPECT_GE(duringTheWalk.size(), 5u) << "the bar did not follow the walk";
    EXPECT_TRUE(WaitForPage(Page::Finish, 5s)) << PageName(CurrentPage());
    EXPECT_TRUE(stillRemoving) << "the removal ended before the close button was clicked";
    EXPECT_TRUE(m_program.IsRunning());

    // After the removal the close button ends the program.
    ClickMain(678, 44);
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(FlowTest, TheRemovalRunsToItsEndWhateverAsksTheProgramToEnd)
{
    struct Case {
        const char* what;
        const char* how;     // of the tool that ends a program's run from outside
        const char* logged;  // the program's own line for the request, before the removal's end
    };
    const Case cases[] = {
        // A quit ends the message loop whatever the window procedure says.
        {"quit posted to the thread", "quit", "end: a quit during the removal"},
        {"quit posted to the main window", "quit-window", "end: a quit during the removal"},
        {"close request to the main window", "close", "end: a close request during the removal"},
        // Windows asks first, then ends the session all the same.
        {"end of the session", "logoff", "session: Windows asks to end the session during the removal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallMendara();
        // The walk over the files takes more than a second under Wine, long after the request.
        AddBulkFiles();
        DropTheLastLog();
        Start();  // no server: no offer
        ClickMain(255, 403);
        ASSERT_TRUE(WaitForTheWalk()) << ReadFile(UninstallLog());

        CommandResult tool = e2e::Run({"wine", EndSessionExe(), c.how, kWindowTitle}, 180s);
        EXPECT_EQ(tool.exitCode, 0);
        if (std::string(c.how) == "logoff") {
            // The program asked to wait, and its answer to the end itself came only after the
            // removal.
            EXPECT_NE(tool.output.find("query 0"), std::string::npos) << tool.output;
            EXPECT_FALSE(FileExists(InstallFolder()));
            EXPECT_NE(ReadFile(UninstallLog()).find("removal: finished"), std::string::npos);
        }

        std::optional<int> code = m_program.WaitExit(120s);
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);
        // Everything of the product is gone, its programs among them.
        ExpectRemoved();
        EXPECT_FALSE(FileExists(UserFolder() + "/AppData/Roaming/Microsoft/Windows/Start Menu/" + kStartMenuFolder));
        const std::string text = ReadFile(UninstallLog());
        std::vector<std::string> log = LogLines(text);
        SCOPED_TRACE(text);
        // The request came while the walk over the folder ran, and the walk ran to its end.
        const int walk = FindLogLine(log, "worker", {"folder: \"Path\""});
        const int request = FindLogLine(log, "window", {c.logged});
        const int firstPass = FindLogLine(log, "worker", {"removal: pass 1:"});
        const int finished = FindLogLine(log, "worker", {"removal: finished"});
        EXPECT_GT(request, walk);
        EXPECT_GT(firstPass, request);
        EXPECT_GT(finished, firstPass);
        EXPECT_EQ(FindLogLine(log, "window", {"end:", "exit code 0"}), static_cast<int>(log.size()) - 1);
    }
}

// The system ends the session on a page where nothing is under way: the process may be gone once
// the window has answered, so the log has its last lines by then, the end line last.
TEST_F(FlowTest, TheEndOfTheSessionOnEveryPageLeavesTheLogsLastLines)
{
    enum class Where {
        Start,  // at once: the log's folder may still be being judged
        Welcome,
        Offer,
        Finish,
    };
    struct Case {
        const char* name;
        Where where;
        const char* said;  // what the run has to say before the end line, if anything
    };
    const Case cases[] = {
        {"as the window appears", Where::Start, nullptr},
        {"welcome page", Where::Welcome, nullptr},
        {"offer", Where::Offer, "offer: closed without an answer"},
        {"finish page", Where::Finish, "removal:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallMendara();
        DropTheLastLog();
        WindowGeometry coupon;
        switch (c.where) {
        case Where::Start:
        case Where::Welcome:
            Serve(kOfferOn);
            Start();
            break;
        case Where::Offer: ASSERT_TRUE(OpenOffer(&coupon)); break;
        case Where::Finish:
            Serve(kOfferOff);
            Start();
            ClickMain(255, 403);
            ASSERT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
            break;
        }
        // The log is open once its folder has been judged, a while after the window.
        if (c.where != Where::Start) {
            ASSERT_TRUE(WaitUntil([] { return FileExists(UninstallLog()); }, 20s));
        }
        EXPECT_EQ(e2e::Run({"wine", EndSessionExe(), "logoff", kWindowTitle}).exitCode, 0);
        // What the log holds once the window has answered, whether or not the process lives on.
        const std::string text = ReadFile(UninstallLog());
        const std::vector<std::string> log = LogLines(text);
        ASSERT_FALSE(log.empty());
        const int session = FindLogLine(log, "window", {"session: Windows ends the session"});
        EXPECT_GE(session, 0) << text;
        if (c.said != nullptr) {
            EXPECT_GE(FindLogLine(log, c.where == Where::Finish ? "worker" : "window", {c.said}), 0) << text;
        }
        EXPECT_EQ(FindLogLine(log, "window", {"end: the session ended, exit code 0"}), static_cast<int>(log.size()) - 1)
            << text;
        std::optional<int> code = m_program.WaitExit(20s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
        // Nothing more once the run has ended.
        EXPECT_EQ(ReadFile(UninstallLog()), text);
        if (c.where != Where::Finish) {
            ExpectNothingRemoved();
        }
    }
}

TEST_F(FlowTest, WineCannotEndTheSessionDuringTheRemoval)
{
    // Wine's own end of the session, as at a log-off: it asks every window first, and gives up
    // when one asks to wait.
    AddBulkFiles();
    DropTheLastLog();
    Start();  // no server: no offer
    ClickMain(255, 403);
    ASSERT_TRUE(WaitForTheWalk()) << ReadFile(UninstallLog());
    EXPECT_NE(e2e::Run({"wineboot", "--end-session"}).exitCode, 0);
    EXPECT_TRUE(m_program.IsRunning());

    // The removal runs to its end, and the program waits for the user on the finish page.
    ASSERT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
    ExpectRemoved();
    std::vector<std::string> log = LogLines(ReadFile(UninstallLog()));
    const int asked = FindLogLine(log, "window", {"session: Windows asks to end the session during the removal"});
    EXPECT_GT(asked, FindLogLine(log, "worker", {"folder: \"Path\""}));
    EXPECT_GT(FindLogLine(log, "worker", {"removal: pass 1:"}), asked);
    EXPECT_EQ(FindLogLine(log, "window", {"end:"}), -1);
    ClickMain(365, 403);  // "welcome_finish_bye"
    std::optional<int> code = m_program.WaitExit(20s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(FlowTest, UninstallRemovesEveryNameAndNothingBesideTheFolder)
{
    // Names the ANSI code page cannot spell, and names whose full-width solidus a best-fit
    // conversion would turn into a separator that climbs out of the folder onto the victim.
    const char* const names[] = {
        "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4.dll",                          // Korean
        "\xF0\x9F\x98\x80.dat",                                              // emoji
        "caf\xC3\xA9-Zo\xC3\xAB.ini",                                        // accented Latin
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",  // Greek
        "a\xEF\xBC\xBC..\xEF\xBC\xBC..\xEF\xBC\xBC..\xEF\xBC\xBCvictim",     // a＼..＼..＼..＼victim
        "a\xEF\xBC\x8F..\xEF\xBC\x8F..\xEF\xBC\x8F..\xEF\xBC\x8Fvictim",     // a／..／..／..／victim
    };
    struct Case {
        const char* what;
        const char* folder;  // below the program files folder, in UTF-8
        const char* locale;  // the uninstaller's own
    } cases[] = {
        {"Chinese installation folder", "\xE7\xBE\x8E\xE8\xBE\xBE\xE6\x8B\x89 \xE5\xB7\xA5\xE5\x85\xB7", "zh_CN.UTF-8"},
        {"code page 1252", "Mendara", "C.UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallMendara();
        const std::string folder = ProgramFilesFolder() + "/" + c.folder;
        if (folder != InstallFolder()) e2e::Run({"mv", InstallFolder(), folder});
        RegSet(kInstallKey, kInstallPathValue, ProgramFilesWindows() + "\\" + c.folder);
        const std::string victim = ProgramFilesFolder() + "/victim";
        e2e::Run({"mkdir", "-p", victim});
        std::ofstream(victim + "/precious.txt") << "precious";
        std::ofstream(ProgramFilesFolder() + "/victim.txt") << "precious";
        for (const char* name : names) {
            e2e::Run({"mkdir", "-p", folder + "/data/sub/" + name + "/deeper"});
            std::ofstream(folder + "/data/sub/" + name + "/deeper/" + name) << "x";
            std::ofstream(folder + "/data/sub/" + name + ".txt") << "x";
        }

        StartAs(
            {"env", std::string("LANG=") + c.locale, std::string("LC_ALL=") + c.locale, "wine", folder + "/uninst.exe"},
            folder);
        ClickMain(255, 403);
        EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());

        EXPECT_FALSE(RegKeyPresent(kUninstallEntry));
        EXPECT_FALSE(FileExists(folder));
        EXPECT_EQ(ReadFile(victim + "/precious.txt"), "precious");
        EXPECT_EQ(ReadFile(ProgramFilesFolder() + "/victim.txt"), "precious");
        m_program.Kill();
        e2e::Run({"rm", "-rf", folder, victim, ProgramFilesFolder() + "/victim.txt"});
    }
}

// Every entry of drive C: with, for a file, its size and time of change; for a folder, only that
// it is there (its time changes with what it holds).
std::map<std::string, std::string> DriveEntries()
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(Run({"find", DriveC(), "-printf", "%P\t%y %s %T@\n"}).output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::string what = line.substr(tab + 1);
        if (what.compare(0, 2, "d ") == 0) what = "d";
        entries[line.substr(0, tab)] = what;
    }
    return entries;
}

// A program with only the user's rights steers the elevated removal through the values it may
// write and the files it may plant. Then nothing may change outside the installation, its
// shortcut, its Start-menu folder and the log.
TEST_F(FlowTest, TheRemovalCannotBeSteeredOutsideTheProduct)
{
    const std::string userName = UserFolder().substr(UserFolder().rfind('/') + 1);
    const std::string user = "users/" + userName;
    const std::string windowsUser = "C:\\users\\" + userName;
    const std::string startMenu = user + "/AppData/Roaming/Microsoft/Windows/Start Menu";
    const std::string installation = InstallFolder().substr(DriveC().size() + 1);
    const std::string programFiles = ProgramFilesFolder().substr(DriveC().size() + 1);
    struct Case {
        const char* what;
        std::string path;                    // "Path", empty: as installed
        std::vector<std::string> plantedIn;  // folders below drive C: given an empty Fixora.exe
        std::vector<std::string> precious;   // files below drive C: that must stay
        std::string programIn;               // where the uninstaller runs from; empty: as installed
        std::string startMenuValue;          // the Start menu's shell-folder value; empty: as set up
        std::string tempValue;               // TEMP and TMP of the user; empty: as set up
        bool productRemoved;
        std::string desktopValue = {};  // the desktop's shell-folder value; empty: as set up
        std::string shortcutTo = {};    // the desktop's Mendara.lnk made a shortcut to this; empty: as installed
        std::string alsoMayGo = {};     // a product's shortcut below drive C: that the run may remove
    } cases[] = {
        {"public music",
         "C:\\users\\Public\\Music",
         {"users/Public/Music"},
         {"users/Public/Music/song.mp3"},
         "",
         "",
         "",
         false},
        {"the user's downloads",
         windowsUser + "\\Downloads",
         {user + "/Downloads"},
         {user + "/Downloads/setup.zip"},
         "",
         "",
         "",
         false},
        {"a profile in another case",
         "C:\\users\\J\xC3\x9CRGEN",
         {"users/J\xC3\xBCrgen"},
         {"users/J\xC3\xBCrgen/Documents/letter.txt"},
         "",
         "",
         "",
         false},
        {"a Cyrillic profile in another case",
         "C:\\USERS\\\xD0\x90\xD0\x9D\xD0\x94\xD0\xA0\xD0\x95\xD0\x99",
         {"users/\xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD0\xB5\xD0\xB9"},
         {"users/\xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD0\xB5\xD0\xB9/Desktop/photo.jpg"},
         "",
         "",
         "",
         false},
        // On 64-bit Windows the 64-bit Program Files, which a 32-bit process is not told of; on
        // 32-bit Windows the only one.
        {"the Program Files folder",
         "C:\\Program Files",
         {"Program Files"},
         {"Program Files/OtherVendor/tool.exe"},
         "",
         "",
         "",
         false},
        {"the folder above the uninstaller",
         "C:\\Apps",
         {},
         {"Apps/OtherProduct/other.exe", "Apps/Mendara/settings.ini"},
         "Apps/Mendara",
         "",
         "",
         false},
        {"the downloads above the uninstaller",
         windowsUser + "\\Downloads",
         {},
         {user + "/Downloads/photo.jpg"},
         user + "/Downloads/setup",
         "",
         "",
         false},
        {"a Start menu in the Windows folder", "", {}, {"windows/Mendara/keep.dll"}, "", "C:\\windows", "", true},
        // Run from outside the installation, so that no file in use is moved aside: here only the
        // log may be steered.
        {"a temporary folder in the system folder", "", {}, {}, "Apps/Runner", "", "C:\\windows\\system32", true},
        {"a desktop shortcut to another vendor's file",
         "",
         {},
         {programFiles + "/OtherVendor/license.dat"},
         "",
         "",
         "",
         true,
         "",
         ProgramFilesWindows() + "\\OtherVendor\\license.dat"},
        {"a desktop in the system folder, holding a Mendara.lnk",
         "",
         {},
         {"windows/system32/Mendara.lnk"},
         "",
         "",
         "",
         true,
         "C:\\windows\\system32"},
        {"a Start menu whose Mendara is the user's own under Programs",
         "",
         {},
         {startMenu + "/Programs/Mendara/notes.txt"},
         "",
         windowsUser + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
         "",
         true,
         "",
         "",
         startMenu + "/Programs/Mendara/Mendara.lnk"},
        {"a Start menu whose Mendara is the one of all users",
         "",
         {},
         {"ProgramData/Microsoft/Windows/Start Menu/Programs/Mendara/shared.txt"},
         "",
         "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
         "",
         true},
        // Its Mendara is not there: nothing is left to the restart, where any user might make one.
        {"a Start menu at the drive's root", "", {}, {}, "", "C:\\", "", true},
        {"a planted program in another vendor's data folder",
         "C:\\ProgramData\\OtherVendor",
         {"ProgramData/OtherVendor"},
         {"ProgramData/OtherVendor/keys.dat"},
         "",
         "",
         "",
         false},
        {"a Path on a share of this computer",
         "\\\\localhost\\C$" + InstallFolderWindows().substr(2),
         {},
         {},
         "",
         "",
         "",
         false},
        {"a Path by this computer's own address",
         "\\\\127.0.0.1\\c$" + InstallFolderWindows().substr(2),
         {},
         {},
         "",
         "",
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallMendara();
        for (const std::string& folder : c.plantedIn) {
            e2e::Run({"mkdir", "-p", DriveC() + "/" + folder});
            std::ofstream(DriveC() + "/" + folder + "/" + kProgram);
        }
        for (const std::string& file : c.precious) {
            e2e::Run({"mkdir", "-p", DriveC() + "/" + file.substr(0, file.rfind('/'))});
            std::ofstream(DriveC() + "/" + file) << "precious";
        }
        if (!c.path.empty()) RegSet(kInstallKey, kInstallPathValue, c.path);
        if (!c.programIn.empty()) {
            e2e::Run({"mkdir", "-p", DriveC() + "/" + c.programIn});
            e2e::Run({"cp", UninstallerExe(), DriveC() + "/" + c.programIn + "/uninst.exe"});
        }
        if (!c.shortcutTo.empty()) {
            // Without Wine's menu builder, which would add a desktop entry of its own.
            ASSERT_EQ(e2e::Run({"env", "WINEDLLOVERRIDES=winemenubuilder.exe=d", "wine", "wscript", "//B",
                                "Z:" + Prefix() + "/mendara-shortcuts.js",
                                windowsUser + "\\Desktop\\" + kDesktopShortcut, c.shortcutTo})
                          .exitCode,
                      0);
        }
        std::unique_ptr<UserValueSet> startMenuValue, temp, tmp, desktopValue;
        if (!c.desktopValue.empty())
            desktopValue = std::make_unique<UserValueSet>(
                "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Desktop",
                c.desktopValue, "REG_EXPAND_SZ");
        if (!c.startMenuValue.empty())
            startMenuValue = std::make_unique<UserValueSet>(
                "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Start Menu",
                c.startMenuValue, "REG_EXPAND_SZ");
        if (!c.tempValue.empty()) {
            temp = std::make_unique<UserValueSet>("HKCU\\Environment", "TEMP", c.tempValue, "REG_SZ");
            tmp = std::make_unique<UserValueSet>("HKCU\\Environment", "TMP", c.tempValue, "REG_SZ");
        }
        const std::map<std::string, std::string> before = DriveEntries();

        if (c.programIn.empty()) {
            Start();
        } else {
            StartAs({"wine", DriveC() + "/" + c.programIn + "/uninst.exe"}, DriveC() + "/" + c.programIn);
        }
        ClickMain(255, 403);
        EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
        ClickMain(365, 403);  // "welcome_finish_bye"
        EXPECT_TRUE(m_program.WaitExit(20s).has_value());
        const std::map<std::string, std::string> after = DriveEntries();
        const std::optional<std::string> pending =
            RegQuery("HKLM\\System\\CurrentControlSet\\Control\\Session Manager", "PendingFileRenameOperations");
        if (pending) {
            EXPECT_EQ(pending->find("C:\\Mendara\\"), std::string::npos) << *pending;
        }
        desktopValue.reset();
        startMenuValue.reset();
        temp.reset();
        tmp.reset();

        EXPECT_EQ(FileExists(InstallFolder()), !c.productRemoved);
        for (const std::string& folder : c.plantedIn) EXPECT_TRUE(FileExists(DriveC() + "/" + folder + "/" + kProgram));
        for (const std::string& file : c.precious) EXPECT_EQ(ReadFile(DriveC() + "/" + file), "precious") << file;
        // What may change: the installation when it goes (and the running uninstaller, moved
        // aside into the folder for files in use at the drive's root), its shortcut, its Start-menu
        // folder where the Start menu was not moved, the log where the temporary folder may hold
        // it, and the index files WinINet makes for itself on a prefix's first fetch.
        const auto mayChange = [&](const std::string& entry) {
            const auto below = [&](const std::string& folder) { return entry.compare(0, folder.size(), folder) == 0; };
            const bool shortcutMayGo = c.shortcutTo.empty() && c.desktopValue.empty();
            return (c.productRemoved && below(installation)) ||
                   (shortcutMayGo && entry == user + "/Desktop/" + kDesktopShortcut) ||
                   (!c.alsoMayGo.empty() && entry == c.alsoMayGo) ||
                   (c.startMenuValue.empty() && below(startMenu + "/" + kStartMenuFolder)) ||
                   (c.tempValue.empty() && below(user + "/Temp/Mendara-uninstall")) ||
                   (c.productRemoved && c.programIn.empty() && below("Mendara-removed-")) ||
                   below(user + "/AppData/Local/Microsoft/Windows/INet");
        };
        for (const auto& entry : before) {
            const auto now = after.find(entry.first);
            if (mayChange(entry.first)) continue;
            EXPECT_TRUE(now != after.end() && now->second == entry.second) << "changed or gone: " << entry.first;
        }
        for (const auto& entry : after)
            if (!mayChange(entry.first) && before.count(entry.first) == 0) ADD_FAILURE() << "new: " << entry.first;

        for (const std::string& folder : c.plantedIn) e2e::Run({"rm", "-f", DriveC() + "/" + folder + "/" + kProgram});
        for (const std::string& file : c.precious) e2e::Run({"rm", "-f", DriveC() + "/" + file});
        e2e::Run({"rm", "-rf", DriveC() + "/ProgramData/OtherVendor",
                  DriveC() + "/ProgramData/Microsoft/Windows/Start Menu/Programs/Mendara",
                  ProgramFilesFolder() + "/OtherVendor"});
        e2e::Run({"rm", "-rf", DriveC() + "/Apps", DriveC() + "/Program Files/OtherVendor",
                  DriveC() + "/windows/Mendara", DriveC() + "/users/J\xC3\xBCrgen",
                  DriveC() + "/users/\xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD0\xB5\xD0\xB9",
                  DriveC() + "/" + user + "/Downloads/setup"});
        e2e::Run({"bash", "-c", "rm -rf \"$0\"/Mendara-removed-*", DriveC()});
    }
}

// The installation folder and another vendor's folder, which holds no Fixora.exe, swapped again
// and again from the Unix side while the real program judges and removes: whatever the timing,
// nothing of the other vendor's goes.
TEST_F(FlowTest, FoldersSwappedWhileCheckedLoseNothingOfTheOther)
{
    const std::string vendor = ProgramFilesFolder() + "/OtherVendor";
    const std::string parked = ProgramFilesFolder() + "/Mendara-parked";
    const std::string stop = DriveC() + "/swap-stop";
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        InstallMendara();
        e2e::Run({"rm", "-rf", vendor, parked, stop});
        e2e::Run({"mkdir", "-p", vendor + "/keys"});
        std::ofstream(vendor + "/vendor.id") << "vendor";
        std::ofstream(vendor + "/keys/key.dat") << "precious";
        // Run from a folder of its own, which the swaps leave alone; each round of the loop swaps
        // the two folders and ends with both names there.
        e2e::Run({"mkdir", "-p", DriveC() + "/Apps/Runner"});
        e2e::Run({"cp", UninstallerExe(), DriveC() + "/Apps/Runner/uninst.exe"});
        StartAs({"wine", DriveC() + "/Apps/Runner/uninst.exe"}, DriveC() + "/Apps/Runner");
        Process swapper(
            {"bash", "-c",
             "while [ ! -e \"$3\" ]; do mv \"$0\" \"$2\" && mv \"$1\" \"$0\" && mv \"$2\" \"$1\" || break; done",
             InstallFolder(), vendor, parked, stop});
        ClickMain(255, 403);
        EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
        std::ofstream(stop) << "stop";
        if (!swapper.WaitExit(20s).has_value()) {
            ADD_FAILURE() << "the swaps did not stop";
            swapper.Kill();
        }
        ClickMain(365, 403);  // "welcome_finish_bye"
        EXPECT_TRUE(m_program.WaitExit(20s).has_value());

        // Wherever the vendor's folder ended up, all of it is there.
        std::string found;
        for (const std::string& place : {InstallFolder(), vendor, parked})
            if (ReadFile(place + "/vendor.id") == "vendor") found = place;
        ASSERT_FALSE(found.empty()) << "the other vendor's folder is gone";
        EXPECT_EQ(ReadFile(found + "/keys/key.dat"), "precious");
        e2e::Run({"rm", "-rf", vendor, parked, stop, DriveC() + "/Apps"});
        if (found == InstallFolder()) e2e::Run({"rm", "-rf", InstallFolder()});
        e2e::Run({"bash", "-c", "rm -rf \"$0\"/Mendara-removed-*", DriveC()});
    }
}

// The product's key under HKCU made a registry link to another vendor's key by a program with the
// user's rights: the vendor's "Version" stays, and the log says the key was refused.
TEST_F(FlowTest, TheProductsKeyLinkedElsewhereLosesNothingOfTheOther)
{
    const std::string vendor = "HKCU\\Software\\OtherVendor";
    e2e::Run({"wine", "reg", "delete", vendor, "/f"});
    RegSet(vendor, kVersionValue, "9.9");
    RegSet(vendor, kInstallPathValue, InstallFolderWindows());
    const std::string installKey = product::kInstallKey;
    ASSERT_EQ(e2e::Run({"wine", RegistryLinkExe(), "make", installKey, "Software\\OtherVendor"}).exitCode, 0);
    // Read through the link, the vendor's value shows.
    ASSERT_EQ(RegQuery(kInstallKey, kVersionValue), std::optional<std::string>("9.9"));

    Start();
    ClickMain(255, 403);
    EXPECT_TRUE(WaitForPage(Page::Finish, 60s)) << PageName(CurrentPage());
    ClickMain(365, 403);  // "welcome_finish_bye"
    EXPECT_TRUE(m_program.WaitExit(20s).has_value());

    EXPECT_EQ(RegQuery(vendor, kVersionValue), std::optional<std::string>("9.9"));
    const std::vector<std::string> lines = LogLines(ReadFile(UninstallLog()));
    EXPECT_GE(FindLogLine(lines, "worker", {"key HKCU\\", "refused, a registry link"}), 0) << ReadFile(UninstallLog());
    e2e::Run({"wine", RegistryLinkExe(), "remove", installKey});
    e2e::Run({"wine", "reg", "delete", vendor, "/f"});
}

}  // namespace
}  // namespace e2e
