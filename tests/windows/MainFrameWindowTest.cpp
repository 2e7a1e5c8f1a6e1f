// The main frame over the shipped skin: its panes and pages, the bus messages that may end the
// program, and the welcome pane's changes made from another thread.
#include "windows/ChildWindow.h"
#include "windows/MainFrameWindow.h"
#include "windows/UninstallSite.h"
#include "windows/WelcomeWindow.h"

#include "bus/Messages.h"
#include "base/ProductFacts.h"
#include "base/UninstallLog.h"
#include "toolkit/core/CControlUI.h"
#include "toolkit/core/CLabelUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CProgressUI.h"
#include "tests/support/AnsiCodePage.h"
#include "tests/support/MessagePump.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

namespace {

// The main window as the program opens it, closed again at the end of its scope.
class OpenFrame {
public:
    OpenFrame()
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        // The frame as the program creates it.
        m_frame.Create(nullptr, product::kWindowTitleWide.text, product::kFrameStyle, product::kFrameExStyle, 0, 0, 0,
                       0, nullptr);
        PumpMessagesFor(100);
    }
    ~OpenFrame()
    {
        if (IsWindow(m_frame.GetHWND())) DestroyWindow(m_frame.GetHWND());
        PumpMessagesFor(100);  // the frame's end posts a quit of its own: drained here
    }
    OpenFrame(const OpenFrame&) = delete;
    OpenFrame& operator=(const OpenFrame&) = delete;

    MainFrameWindow& Frame() { return m_frame; }
    CControlUI* Find(const wchar_t* name) { return m_frame.GetPaintManager().FindControl(name); }

private:
    UninstallLog m_log;
    MainFrameWindow m_frame{m_log};
};

TEST(MainFrameWindow, BuildsItsPanesAndShowsTheWelcomePage)
{
    OpenFrame open;
    ASSERT_NE(open.Frame().GetHWND(), nullptr);
    RECT rc{};
    GetWindowRect(open.Frame().GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, 730);
    EXPECT_EQ(rc.bottom - rc.top, 500);

    for (const wchar_t* name : {L"SystemWindow", L"WelcomeWindow", L"system_close", L"normal", L"uninstall", L"finish",
                                L"welcome_normal_uninst", L"welcome_normal_giveup", L"welcome_uninstall_text",
                                L"welcome_uninstall_progress", L"welcome_finish_bye", L"welcome_finish_text"})
        EXPECT_NE(open.Find(name), nullptr) << std::string(name, name + wcslen(name));
    EXPECT_EQ(open.Find(L"system_min"), nullptr);
    ASSERT_NE(dynamic_cast<WelcomeWindow*>(open.Find(L"WelcomeWindow")), nullptr);

    EXPECT_TRUE(open.Find(L"normal")->IsVisible());
    EXPECT_FALSE(open.Find(L"uninstall")->IsVisible());
    EXPECT_FALSE(open.Find(L"finish")->IsVisible());
    // The visible page takes the whole band below the spacer.
    EXPECT_EQ(open.Find(L"normal")->GetPos(), (Rect{0, 378, 730, 500}));
    // No configuration server answers in this test: no offer.
    EXPECT_FALSE(dynamic_cast<WelcomeWindow*>(open.Find(L"WelcomeWindow"))->ShowsCoupon());
}

// A pane deleted with its tree, as a new tree replaces it, hears no later notification.
TEST(ChildWindow, APaneDeletedWithItsTreeIsNoLongerANotifier)
{
    CPaintManagerUI manager;
    UninstallWorker worker;
    UninstallLog log;
    for (int kind : {kSystemWindow, kWelcomeWindow}) {
        ChildWindow* pane = CreateChildWindow(&manager, kind, worker, log);
        ASSERT_NE(pane, nullptr);
        INotifyUI* notifier = pane;
        manager.AttachDialog(pane);
        pane->OnLayoutLoaded();
        EXPECT_FALSE(manager.AddNotifier(notifier)) << "the pane is a notifier once its layout is in";
        manager.AttachDialog(new CHorizontalLayoutUI);  // deletes the pane
        EXPECT_FALSE(manager.RemoveNotifier(notifier)) << "kind " << kind;
        manager.SendNotify(nullptr, L"click");
    }
}

// Creation from outside runs nothing again: the frame keeps the panes it made.
TEST(MainFrameWindow, ACreationMessageFromAnotherThreadKeepsThePanes)
{
    OpenFrame open;
    CControlUI* welcome = open.Find(L"WelcomeWindow");
    ASSERT_NE(welcome, nullptr);
    CREATESTRUCTW create{};
    std::thread sender([&] { SendMessageW(open.Frame().GetHWND(), WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)); });
    PumpMessagesFor(300);
    sender.join();
    EXPECT_EQ(open.Find(L"WelcomeWindow"), welcome);
    EXPECT_TRUE(open.Find(L"normal")->IsVisible());
}

TEST(MainFrameWindow, QuitRequestsWaitForTheEndOfTheUninstall)
{
    struct Case {
        const char* what;
        std::initializer_list<int> messages;
        bool quits;
    };
    const Case cases[] = {
        {"close button", {MsgClose}, true},
        {"give up or goodbye", {MsgQuit}, true},
        {"close while uninstalling", {MsgUninstallStarted, MsgClose}, false},
        {"a refused quit is not remembered", {MsgUninstallStarted, MsgQuit, MsgUninstallFinished}, false},
        {"close after the uninstall", {MsgUninstallStarted, MsgUninstallFinished, MsgClose}, true},
        // The start enters the busy state at once: a close already queued comes too late.
        {"close queued before the start", {MsgClose, MsgUninstallStarted}, false},
        {"quit queued before the start", {MsgQuit, MsgUninstallStarted}, false},
    };
    for (const Case& c : cases) {
        OpenFrame open;  // a fresh frame for each case: no state carries over
        for (int message : c.messages) open.Frame().OnMessage(message, "");
        EXPECT_EQ(PumpMessagesFor(200).quit, c.quits) << c.what;
    }
}

TEST(MainFrameWindow, StartOnTheWindowThreadIsBusyAtOnce)
{
    OpenFrame open;
    open.Frame().OnMessage(MsgUninstallStarted, "");
    EXPECT_TRUE(open.Frame().IsUninstalling());
    PostMessageW(open.Frame().GetHWND(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(PumpMessagesFor(200).quit);
    EXPECT_TRUE(IsWindow(open.Frame().GetHWND()));
}

TEST(MainFrameWindow, BusNumbersFromOutsideFreeNothingAndChangeNothing)
{
    struct Case {
        const char* what;
        bool uninstalling;  // the frame's state before the foreign message
        UINT message;
        bool quits;
        bool uninstallingAfter;
    };
    const Case cases[] = {
        {"quit", false, MsgQuit, false, false},
        {"close", false, MsgClose, false, false},
        {"start", false, MsgUninstallStarted, false, false},
        {"finish during the uninstall", true, MsgUninstallFinished, false, true},
        {"minimise", false, MsgMinimize, false, false},
    };
    // What a stranger may put in wParam: nothing, a number, or a live object of its own, which the
    // frame must leave alone (deleting it here afterwards would then fail).
    for (const Case& c : cases) {
        OpenFrame open;  // the three forms leave it as it was
        HWND hwnd = open.Frame().GetHWND();
        if (c.uninstalling) {
            open.Frame().OnMessage(MsgUninstallStarted, "");
            PumpMessagesFor(100);
        }
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(testing::Message() << c.what << ", wParam form " << form);
            auto* foreign = new std::string("not the frame's");
            WPARAM wParam = form == 0 ? 0 : form == 1 ? 0x1234 : reinterpret_cast<WPARAM>(foreign);
            PostMessageW(hwnd, c.message, wParam, 0);
            EXPECT_EQ(PumpMessagesFor(300).quit, c.quits);
            EXPECT_EQ(open.Frame().IsUninstalling(), c.uninstallingAfter);
            EXPECT_FALSE(IsIconic(hwnd));
            EXPECT_EQ(*foreign, "not the frame's");
            delete foreign;
        }
    }
}

TEST(MainFrameWindow, EndOfSessionEndsTheProgramUnlessAnUninstallRuns)
{
    struct Case {
        const char* what;
        bool uninstalling;
        WPARAM ending;
        bool quits;
    };
    const Case cases[] = {
        {"session ends", false, TRUE, true},
        {"ending cancelled", false, FALSE, false},
        {"session ends during the uninstall", true, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFrame open;
        if (c.uninstalling) open.Frame().OnMessage(MsgUninstallStarted, "");
        PumpMessagesFor(100);
        SendMessageW(open.Frame().GetHWND(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageW(open.Frame().GetHWND(), WM_ENDSESSION, c.ending, ENDSESSION_LOGOFF);
        EXPECT_EQ(PumpMessagesFor(200).quit, c.quits);
    }
}

TEST(MainFrameWindow, RequestsToEndDuringTheUninstallAreCarriedOutAtItsEnd)
{
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool sent;        // sent (as Windows sends the end of the session) rather than posted
        bool remembered;  // the program ends once the uninstall has finished
    };
    const Case cases[] = {
        // As a plain taskkill, or another program, asks a window to close.
        {"close request", WM_CLOSE, 0, false, true},
        {"system close command", WM_SYSCOMMAND, SC_CLOSE, false, true},
        {"end of the session", WM_ENDSESSION, TRUE, true, true},
        {"ending of the session cancelled", WM_ENDSESSION, FALSE, true, false},
        // The user's own keys in the window do nothing during the removal, as the close button.
        {"Escape", WM_KEYDOWN, VK_ESCAPE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFrame open;
        MainFrameWindow& frame = open.Frame();
        HWND hwnd = frame.GetHWND();
        frame.OnMessage(MsgUninstallStarted, "");
        PumpMessagesFor(100);
        if (c.sent)
            SendMessageW(hwnd, c.message, c.wParam, ENDSESSION_LOGOFF);
        else
            PostMessageW(hwnd, c.message, c.wParam, 0);
        EXPECT_FALSE(PumpMessagesFor(200).quit);
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_TRUE(frame.IsUninstalling());
        EXPECT_EQ(frame.EndsAfterUninstall(), c.remembered);

        frame.OnMessage(MsgUninstallFinished, "");
        EXPECT_EQ(PumpMessagesFor(200).quit, c.remembered);
        EXPECT_FALSE(frame.IsUninstalling());
    }
}

TEST(MainFrameWindow, TheSessionMayNotEndDuringTheUninstall)
{
    // One frame through its states: the message that leads into each, and the answer in it.
    struct Step {
        const char* what;
        int message;  // 0: none
        LRESULT answer;
    };
    const Step steps[] = {
        {"before the uninstall", 0, TRUE},
        {"during the uninstall", MsgUninstallStarted, FALSE},
        {"after the uninstall", MsgUninstallFinished, TRUE},
    };
    OpenFrame open;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.message != 0) open.Frame().OnMessage(step.message, "");
        PumpMessagesFor(100);
        EXPECT_EQ(SendMessageW(open.Frame().GetHWND(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), step.answer);
        // Asking is not ending.
        EXPECT_FALSE(PumpMessagesFor(100).quit);
        EXPECT_FALSE(open.Frame().EndsAfterUninstall());
    }
}

TEST(MainFrameWindow, AClickQueuedBehindAQuitStartsNothing)
{
    // No configuration server answers in this test, so no offer is made: the click would start
    // the removal at once.
    OpenFrame open;
    auto* pane = dynamic_cast<WelcomeWindow*>(open.Find(L"WelcomeWindow"));
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->ShowsCoupon());
    PostQuitMessage(0);
    pane->OnUninstallClick();
    EXPECT_FALSE(pane->IsUninstallRunning());
    EXPECT_FALSE(open.Frame().IsUninstalling());
    EXPECT_TRUE(open.Find(L"normal")->IsVisible());
    EXPECT_FALSE(open.Find(L"uninstall")->IsVisible());
    // The quit still ends the program.
    EXPECT_TRUE(PumpMessagesFor(200).quit);
}

// The removal is the worker's: a welcome pane deleted with its tree while the worker runs takes
// nothing from under it. The worker runs on to its end, its changes to the pages find no page,
// and the frame leaves its busy state once the thread has ended.
TEST(MainFrameWindow, TheRemovalOutlivesTheWelcomePane)
{
    OpenFrame open;
    MainFrameWindow& frame = open.Frame();
    auto* pane = dynamic_cast<WelcomeWindow*>(open.Find(L"WelcomeWindow"));
    ASSERT_NE(pane, nullptr);
    // No configuration server answers and nothing is installed: the click starts the removal.
    pane->OnUninstallClick();
    ASSERT_TRUE(pane->IsUninstallRunning());
    ASSERT_TRUE(frame.IsUninstalling());
    frame.GetPaintManager().AttachDialog(new CHorizontalLayoutUI);  // deletes the pane
    ASSERT_EQ(open.Find(L"WelcomeWindow"), nullptr);

    frame.WaitForUninstall();
    EXPECT_FALSE(frame.IsUninstalling());
    EXPECT_TRUE(IsWindow(frame.GetHWND()));
    // The frame's own end, after the removal, still ends the program.
    EXPECT_TRUE(PumpMessagesFor(500).quit);
}

TEST(MainFrameWindow, ProgressFromTheWorkerThreadArrivesInOrderBeforeTheFinish)
{
    OpenFrame open;
    MainFrameWindow& frame = open.Frame();
    auto* text = dynamic_cast<CLabelUI*>(open.Find(L"welcome_uninstall_text"));
    auto* bar = dynamic_cast<CProgressUI*>(open.Find(L"welcome_uninstall_progress"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bar, nullptr);
    open.Find(L"normal")->SetVisible(false);
    open.Find(L"uninstall")->SetVisible(true);
    frame.OnMessage(MsgUninstallStarted, "");
    PumpMessagesFor(100, [&] { return frame.IsUninstalling(); });
    ASSERT_TRUE(frame.IsUninstalling());

    // What the worker is started with, heard by the frame as the welcome pane gives it.
    UninstallSite site(frame.GetPaintManager(), {&frame});
    std::thread worker([&site] {
        site.SetProgress(10);
        for (int percent = 20; percent <= 100; ++percent) site.SetProgress(percent);
        site.ShowFinishPage();
        site.SendUninstallFinished();
    });

    // After every message handled on the window thread: the bar never goes back, and by the time
    // the frame has left its busy state the finish page is showing.
    int lastValue = 0;
    bool ordered = true, finishFirst = true;
    PumpMessagesFor(
        5000, [&] { return !frame.IsUninstalling(); },
        [&] {
            ordered = ordered && bar->GetValue() >= lastValue;
            lastValue = bar->GetValue();
            if (!frame.IsUninstalling()) finishFirst = finishFirst && open.Find(L"finish")->IsVisible();
        });
    worker.join();

    EXPECT_FALSE(frame.IsUninstalling());
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(finishFirst);
    EXPECT_EQ(bar->GetValue(), 100);
    // The same text whatever the system's ANSI code page: this also runs under 1252.
    EXPECT_EQ(::GetACP(), ExpectedAnsiCodePage());
    EXPECT_EQ(text->GetText(), L"正在卸载中 100%...");
    EXPECT_FALSE(open.Find(L"uninstall")->IsVisible());
    EXPECT_TRUE(open.Find(L"finish")->IsVisible());
}

}  // namespace
