// Windows built from the test skin: creation, the layered mask on screen, redraws, notifiers,
// timers, posted tasks, hit-testing, cursor, closing and the failure of a layout.
#include "tests/support/ChildTest.h"
#include "tests/support/ColorNear.h"
#include "tests/support/MessagePump.h"
#include "tests/toolkit/win32/WindowTestSupport.h"

#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/CControlUI.h"
#include "toolkit/win32/DisplayDpi.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Colours here are 0xRRGGBB, the form ScreenPixel returns. RGB() builds a COLORREF with red in the
// lowest byte, so the backdrop's RGB(0xC8, 0x1E, 0x1E) is the number 0x1E1EC8 there but 0xC81E1E
// on this side.
constexpr unsigned kBackground = 0x2050A0;  // bk.png
constexpr unsigned kNormal = 0xC00000;      // btn_normal.png
constexpr unsigned kHot = 0x00C000;         // btn_hot.png
constexpr unsigned kPushed = 0x0000C0;      // btn_pushed.png
constexpr unsigned kNote = 0x00FF00;        // the Text's bkcolor
constexpr unsigned kBackdrop = 0xC81E1E;    // what lies behind the windows

// Probe places below are relative to the window and get these added; mouse button messages take
// client coordinates and do not.
constexpr int kX = 320, kY = 220;   // where test windows are placed
constexpr int kPixelTolerance = 8;  // the pictures are drawn unscaled and unsmoothed

// Waits until the window's first frame has been pushed to the screen.
bool WaitForPixel(int x, int y, unsigned rgb)
{
    // The window belongs to this thread, so its messages are handled only while the thread
    // dispatches them; a plain sleep would wait for a frame that never comes.
    return PumpUntil([&] { return ColorNear(ScreenPixel(x, y), rgb, kPixelTolerance); }, 3000);
}

// Size, styles, control tree and the InitWindow call are checked as soon as CreateAt returns,
// without showing the window first: the layout has to be applied during creation, not at the first
// paint.
TEST(WindowImplBase, CreationAppliesTheLayoutToTheWindow)
{
    struct Case {
        const wchar_t* file;
        int width, height;
        bool layered;
    } cases[] = {
        {L"LayeredWindow.xml", 200, 120, true},
        {L"PlainWindow.xml", 160, 90, false},
    };
    for (const Case& c : cases) {
        // The iterator constructor narrows each wchar_t to a char, which is enough for these ASCII
        // file names.
        SCOPED_TRACE(testing::Message() << "layout " << std::string(c.file, c.file + wcslen(c.file)));
        TestSkinWindow window(c.file);
        HWND hwnd = window.CreateAt(kX, kY);
        // A failed ASSERT leaves the whole test, so the remaining layouts are not tried either.
        ASSERT_NE(hwnd, nullptr);
        // The window rectangle is in screen coordinates and has to be subtracted; the client
        // rectangle starts at (0,0), so its right and bottom are already the size.
        RECT rcWindow{}, rcClient{};
        ::GetWindowRect(hwnd, &rcWindow);
        ::GetClientRect(hwnd, &rcClient);
        EXPECT_EQ(rcWindow.right - rcWindow.left, c.width);
        EXPECT_EQ(rcWindow.bottom - rcWindow.top, c.height);
        // No non-client area: the client is the whole window.
        EXPECT_EQ(rcClient.right, c.width);
        EXPECT_EQ(rcClient.bottom, c.height);
        const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; comparing with 0 demands that neither
        // is set.
        EXPECT_EQ(style & WS_CAPTION, 0);
        EXPECT_EQ(style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        EXPECT_EQ((::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0, c.layered);
        EXPECT_EQ(window.initCount, 1);
        ASSERT_NE(window.GetPaintManager().GetRoot(), nullptr);
        EXPECT_EQ(window.GetPaintManager().GetRoot()->GetName(), L"root");
        EXPECT_NE(window.GetPaintManager().FindControl(L"note"), nullptr);
        EXPECT_EQ(window.GetPaintManager().FindControl(L"nosuchcontrol"), nullptr);
    }
}

// A missing resource differs from a layout that cannot be used: the handle is still valid here and
// InitWindow is simply not reached, whereas UnusableLayoutIsReportedToTheCaller expects no window
// at all.
TEST(WindowImplBase, WithoutTheArchiveResourceTheWindowStaysEmpty)
{
    TestSkinWindow window(L"LayeredWindow.xml", L"NOSUCHSKIN");
    HWND hwnd = window.CreateAt(kX, kY);
    ASSERT_NE(hwnd, nullptr);
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 0);
    EXPECT_EQ(rc.bottom - rc.top, 0);
    EXPECT_EQ(window.GetPaintManager().GetRoot(), nullptr);
    EXPECT_EQ(window.initCount, 0);
}

TEST(WindowImplBase, LayeredWindowShowsItsMaskOnScreen)
{
    // Covers (300,200) to (560,370), while the window takes (320,220) to (520,340), so the probe
    // at x = -5 still lands on the backdrop. Declared first, it is destroyed after the window in
    // front of it.
    Backdrop backdrop(kX - 20, kY - 20, 260, 170, RGB(0xC8, 0x1E, 0x1E));
    TestSkinWindow window(L"LayeredWindow.xml");
    ASSERT_NE(window.CreateAt(kX, kY), nullptr);
    window.ShowWindow(true, false);
    // The pixel waited for has to be an opaque one: a transparent place shows the backdrop before
    // the window is there at all, and the wait would end at once. The probes below are then read
    // without further pumping.
    ASSERT_TRUE(WaitForPixel(kX + 5, kY + 100, kBackground));

    // The mask changes from opaque to transparent near x = 100; the probes at 95 and 105 keep
    // clear of the edge itself.
    struct Probe {
        int x, y;
        unsigned rgb;
        const char* what;
    } probes[] = {
        {5, 100, kBackground, "opaque half of the mask shows the background image"},
        {95, 45, kBackground, "just left of the mask edge"},
        {105, 45, kBackdrop, "just right of the mask edge: transparent"},
        {190, 110, kBackdrop, "transparent corner"},
        {20, 60, kNormal, "button in its normal state"},
        {75, 65, kNote, "text with a background colour"},
        {-5, 60, kBackdrop, "outside the window"},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(ColorNear(ScreenPixel(kX + p.x, kY + p.y), p.rgb, kPixelTolerance))
            << p.what << ": got " << std::hex << ScreenPixel(kX + p.x, kY + p.y);
    }
}

TEST(WindowImplBase, LayeredImageHasNoEffectOnAChildWindow)
{
    // The layered layout as a child of a plain window: where its mask is transparent the child
    // shows its own content, not black.
    TestSkinWindow parent(L"PlainWindow.xml");
    ASSERT_NE(parent.CreateAt(kX, kY), nullptr);
    TestSkinWindow child(L"LayeredWindow.xml");
    // Passed no size, the child takes it from its layout. It lies at the parent's client origin,
    // and the parent has no frame, so the same kX and kY offsets reach its controls. The parent is
    // only 160 by 90 and clips the child, which is why no probe goes beyond (150,85).
    ASSERT_NE(child.Create(parent.GetHWND(), L"child", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(::GetWindowLongPtrW(child.GetHWND(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    parent.ShowWindow(true, false);
    // The parent's own image has this colour at (5,5) too, so the wait does not prove that the
    // child has painted. Each probe below therefore pumps for itself.
    ASSERT_TRUE(WaitForPixel(kX + 5, kY + 5, kBackground));
    struct Probe {
        int x, y;
        unsigned rgb;
        const char* what;
    } probes[] = {
        {5, 60, kBackground, "under the opaque half of the mask"},
        {105, 45, kBackground, "under the transparent half of the mask"},
        {150, 85, kBackground, "far into the transparent half"},
        {20, 60, kNormal, "the child's button"},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(PumpUntil([&] { return ColorNear(ScreenPixel(kX + p.x, kY + p.y), p.rgb, kPixelTolerance); }, 3000))
            << p.what << ": got " << std::hex << ScreenPixel(kX + p.x, kY + p.y);
    }
}

TEST(WindowImplBase, PlainWindowIsPaintedFromItsImage)
{
    TestSkinWindow window(L"PlainWindow.xml");
    ASSERT_NE(window.CreateAt(kX, kY), nullptr);
    window.ShowWindow(true, false);
    ASSERT_TRUE(WaitForPixel(kX + 5, kY + 5, kBackground));
    // Ten pixels from the right and bottom edges of the 160 by 90 window, while the wait above
    // looked near the top left: together they show that the image reaches across the window.
    EXPECT_TRUE(ColorNear(ScreenPixel(kX + 150, kY + 80), kBackground, kPixelTolerance));
    EXPECT_TRUE(ColorNear(ScreenPixel(kX + 30, kY + 30), kNote, kPixelTolerance));
}

TEST(WindowImplBase, ControlChangesAreRedrawn)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    ASSERT_NE(window.CreateAt(kX, kY), nullptr);
    window.ShowWindow(true, false);
    // Waiting for the colour of the control, not the background, makes sure it was on screen
    // before it is hidden.
    ASSERT_TRUE(WaitForPixel(kX + 75, kY + 65, kNote));
    CControlUI* note = window.GetPaintManager().FindControl(L"note");
    ASSERT_NE(note, nullptr);

    // The test asks for no repaint itself; changing the control has to bring one about.
    note->SetVisible(false);
    EXPECT_TRUE(WaitForPixel(kX + 75, kY + 65, kBackground)) << "hidden control still on screen";
    note->SetVisible(true);
    EXPECT_TRUE(WaitForPixel(kX + 75, kY + 65, kNote)) << "shown control not back on screen";

    // White text appears in the title band, which held only the background before.
    const RECT title{kX, kY, kX + 100, kY + 40};
    // Counts pixels whose red and green both exceed 0xA0. White passes, but none of the skin's
    // colours does: the background has red 0x20, the button's normal image green 0, the note red
    // 0. The rectangle ends at x = 100, so it stays within the opaque half of the mask and what
    // lies behind the window is not counted.
    auto CountBright = [&] {
        int n = 0;
        for (unsigned p : CaptureScreen(title))
            if (((p >> 16) & 0xFF) > 0xA0 && ((p >> 8) & 0xFF) > 0xA0) ++n;
        return n;
    };
    EXPECT_EQ(CountBright(), 0);
    CControlUI* label = window.GetPaintManager().FindControl(L"title");
    ASSERT_NE(label, nullptr);
    label->SetText(L"HELLO");
    // Smoothed letter edges may stay below the threshold, so the test asks for a minimum and not
    // for an exact count.
    EXPECT_TRUE(PumpUntil([&] { return CountBright() > 10; })) << "text not drawn";
    label->SetText(L"");
    // Back to zero means the background was drawn over the old letters, not merely that new text
    // was left out.
    EXPECT_TRUE(PumpUntil([&] { return CountBright() == 0; })) << "text not removed";
}

TEST(WindowImplBase, NotificationsReachEveryNotifierInOrderOfRegistration)
{
    // Declared before the window and the notifiers, which keep a pointer and references to it, so
    // that it outlives them.
    std::vector<std::wstring> log;
    TestSkinWindow window(L"LayeredWindow.xml");
    window.sharedLog = &log;
    ASSERT_NE(window.CreateAt(kX, kY), nullptr);
    TaggedNotifier first(log, L"first"), second(log, L"second");
    window.GetPaintManager().AddNotifier(&first);
    window.GetPaintManager().AddNotifier(&second);
    window.ShowWindow(true, false);
    PumpMessages(50);

    // A press and a release over the button, as the window receives them.
    window.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 60));
    // Sent, not posted: on the window's own thread SendMessage runs the handler before it returns.
    // The position is in client coordinates, so kX and kY are not added.
    window.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(20, 60));
    const std::vector<std::wstring> expected{L"window:click", L"first:click", L"second:click"};
    // Compared as a whole, so a notification raised by creating or showing the window would fail
    // the test as surely as a wrong order.
    EXPECT_EQ(log, expected);
    ASSERT_EQ(window.notifications.size(), 1u);
    EXPECT_EQ(window.notifications[0].sender, L"btn");
}

TEST(WindowImplBase, RealMouseInputHoversPressesAndClicksAButton)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    ASSERT_NE(window.CreateAt(kX, kY), nullptr);
    window.ShowWindow(true, true);
    ::SetForegroundWindow(window.GetHWND());
    ASSERT_TRUE(WaitForPixel(kX + 20, kY + 60, kNormal));

    // Injects one event with zero distances. A relative move by (0,0) leaves the pointer where
    // SetCursorPos put it but still goes through the system's input path.
    auto Send = [](DWORD flags) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        ::SendInput(1, &in, sizeof(in));
    };
    ::SetCursorPos(kX + 150, kY + 100);
    // The pointer first rests away from the button, so that the hot image must come from the move
    // that follows.
    PumpMessages(50);
    ::SetCursorPos(kX + 20, kY + 60);
    Send(MOUSEEVENTF_MOVE);
    EXPECT_TRUE(WaitForPixel(kX + 20, kY + 60, kHot)) << "no hot image under the pointer";
    Send(MOUSEEVENTF_LEFTDOWN);
    // The button is released only after the pushed image has been seen; sent back to back, press
    // and release could be handled before a frame in between reached the screen.
    EXPECT_TRUE(WaitForPixel(kX + 20, kY + 60, kPushed)) << "no pushed image while pressed";
    Send(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return !window.notifications.empty(); })) << "no click";
    // Guards the index below, because a failed EXPECT would let the test run on into an empty
    // vector.
    ASSERT_FALSE(window.notifications.empty());
    EXPECT_EQ(window.notifications[0].type, L"click");
    EXPECT_EQ(window.notifications[0].sender, L"btn");
    // Leaving the window takes the hot state away.
    ::SetCursorPos(kX + 400, kY + 300);
    Send(MOUSEEVENTF_MOVE);
    EXPECT_TRUE(WaitForPixel(kX + 20, kY + 60, kNormal)) << "hot image stayed after leaving";
}

TEST(WindowImplBase, TimersRaiseTimerNotificationsWithTheirId)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    ASSERT_NE(window.CreateAt(kX, kY), nullptr);
    CPaintManagerUI& pm = window.GetPaintManager();
    CControlUI* title = pm.FindControl(L"title");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(pm.SetTimer(title, 7001, 10));
    ASSERT_TRUE(pm.SetTimer(title, 42, 15));
    // Both timers belong to the same control, so the id in wParam is what tells their ticks apart.
    auto Count = [&](uintptr_t id) {
        int n = 0;
        for (const RecordedNotify& r : window.notifications)
            if (r.type == L"timer" && r.wParam == id && r.sender == L"title") ++n;
        return n;
    };
    // Three ticks of each show that the timers repeat; one tick would also fit a timer that fires
    // once.
    EXPECT_TRUE(PumpUntil([&] { return Count(7001) >= 3 && Count(42) >= 3; }));
    ASSERT_TRUE(pm.KillTimer(title, 7001));
    PumpMessages(30);  // a tick already queued may still arrive
    const int after = Count(7001);
    const int otherBefore = Count(42);
    // The surviving timer serves as the clock. It has the longer period, 15 against 10, so while
    // it ticks three more times the killed one would have ticked as well, were it still alive.
    EXPECT_TRUE(PumpUntil([&] { return Count(42) >= otherBefore + 3; })) << "the other timer stopped too";
    EXPECT_EQ(Count(7001), after) << "a killed timer still ticks";
}

TEST(WindowImplBase, TasksFromAnotherThreadRunInOrderOnTheWindowThread)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    ASSERT_NE(window.CreateAt(kX, kY), nullptr);
    const DWORD windowThread = ::GetCurrentThreadId();
    // These vectors need no lock as long as the rule under test holds: the worker only posts, and
    // the tasks that write to them run on the window's thread.
    std::vector<int> order;
    std::vector<DWORD> threads;
    constexpr int kTasks = 200;
    std::thread worker([&] {
        for (int i = 0; i < kTasks; ++i) {
            // The index is captured by value, because the loop has moved on by the time the task
            // runs.
            window.GetPaintManager().PostTask([&order, &threads, i] {
                order.push_back(i);
                threads.push_back(::GetCurrentThreadId());
            });
        }
    });
    // Nothing is pumped before the join, so PostTask must return without waiting for the window's
    // thread; otherwise both threads would wait for each other here.
    worker.join();
    EXPECT_TRUE(PumpUntil([&] { return order.size() == kTasks; }));
    ASSERT_EQ(order.size(), static_cast<size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], windowThread);
    }
}

TEST(WindowImplBase, TasksLeftWhenTheWindowDiesAreFreedNotRun)
{
    // The use count shows how many tasks are still alive: one for this variable plus one for each
    // closure holding a copy, so 1 + 3 = 4 while the three tasks are queued and 1 again once they
    // are freed.
    auto sentinel = std::make_shared<int>(0);
    bool ran = false;
    {
        TestSkinWindow window(L"LayeredWindow.xml");
        ASSERT_NE(window.CreateAt(kX, kY), nullptr);
        // No messages are pumped between here and the destruction of the window, so the tasks are
        // certain to be still waiting.
        for (int i = 0; i < 3; ++i) window.PostTask([sentinel, &ran] { ran = true; });
        EXPECT_EQ(sentinel.use_count(), 4);
        ::DestroyWindow(window.GetHWND());
        EXPECT_EQ(sentinel.use_count(), 1) << "queued tasks were not freed with the window";
        // Posting to a window that is gone frees the task at once.
        window.PostTask([sentinel, &ran] { ran = true; });
        EXPECT_EQ(sentinel.use_count(), 1);
    }
    // Pumped after the window object is gone too, so that a wake-up left in the queue would have
    // its chance to run a task.
    PumpMessages(30);
    EXPECT_FALSE(ran);
}

TEST(WindowImplBase, ATaskPostedFromAnotherThreadToAWindowThatIsGoneIsDroppedNotRunThere)
{
    auto sentinel = std::make_shared<int>(0);
    // Atomic because a task run in the wrong place would count on the worker's thread.
    std::atomic<int> runs{0};
    TestSkinWindow window(L"LayeredWindow.xml");
    ASSERT_NE(window.CreateAt(kX, kY), nullptr);
    ::DestroyWindow(window.GetHWND());
    // Both ways in: the window's own and its manager's, as the worker reaches the panes.
    std::thread worker([&] {
        window.PostTask([sentinel, &runs] { ++runs; });
        window.GetPaintManager().PostTask([sentinel, &runs] { ++runs; });
    });
    worker.join();
    // Checked before any pumping: a count above zero here can only come from the worker, while the
    // check after PumpMessages covers a task run late on this thread.
    EXPECT_EQ(runs.load(), 0) << "a task ran on the posting thread";
    EXPECT_EQ(sentinel.use_count(), 1) << "a dropped task was kept";
    PumpMessages(30);
    EXPECT_EQ(runs.load(), 0);
}

// The message that wakes the window for its tasks, posted with parameters that no task of the
// program carries, the address of a live task among them: nothing is called or freed, and the
// tasks the program queued still run once each, in order.
TEST(WindowImplBase, AWakeUpWithAMadeUpParameterRunsNothingButTheQueuedTasks)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    HWND hwnd = window.CreateAt(kX, kY);
    ASSERT_NE(hwnd, nullptr);
    bool strayRan = false;
    // A real, callable function on the heap: a window that took the parameter for a task pointer
    // would call it and set strayRan, or free memory this pointer still owns.
    auto stray = std::make_unique<std::function<void()>>([&strayRan] { strayRan = true; });
    const LPARAM strayAddress = reinterpret_cast<LPARAM>(stray.get());
    struct Case {
        const char* name;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"zero", 0, 0},
        {"small number", 1, 1},
        {"unmapped address", 0xDEADBEEF, static_cast<LPARAM>(0xDEADBEEF)},
        {"address of a live task", static_cast<WPARAM>(strayAddress), strayAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program's task, two forged wake-ups, then a last task: once that one has run, every
        // message posted before it has been handled.
        std::vector<const char*> ran;
        window.PostTask([&ran] { ran.push_back("queued"); });
        ASSERT_TRUE(::PostMessageW(hwnd, Win32WindowHost::TaskMessage(), c.wParam, c.lParam));
        // A second wake-up, because the first may already have emptied the queue; one that finds
        // nothing to do must be harmless.
        ASSERT_TRUE(::PostMessageW(hwnd, Win32WindowHost::TaskMessage(), c.wParam, c.lParam));
        ASSERT_TRUE(::PostMessageW(hwnd, Win32WindowHost::kInvalidateMessage, c.wParam, c.lParam));
        window.PostTask([&ran] { ran.push_back("last"); });
        // The vector holds plain pointers; making one side a std::string compares the text instead
        // of the addresses.
        EXPECT_TRUE(PumpUntil([&] { return !ran.empty() && ran.back() == std::string("last"); }));
        // Exactly two entries, "queued" and "last": four posted messages more must not add a run.
        ASSERT_EQ(ran.size(), 2u) << "a task ran twice, or not at all";
        EXPECT_STREQ(ran[0], "queued");
        EXPECT_FALSE(strayRan);
        EXPECT_TRUE(static_cast<bool>(*stray)) << "the stray task was touched";
    }
    EXPECT_TRUE(::IsWindow(hwnd));
}

// The band is half open: with a height of 40 its rows are 0 to 39, so (199,39) is still caption
// and (5,40) is client. Inside it a button still answers as client, or a press on it would drag
// the window.
TEST(WindowImplBase, HitTestAnswersCaptionOnlyInTheBandOverPlainControls)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    HWND hwnd = window.CreateAt(kX, kY);
    ASSERT_NE(hwnd, nullptr);
    struct Case {
        int x, y;
        LRESULT expected;
        const char* what;
    } cases[] = {
        {5, 5, HTCAPTION, "label in the band"},
        {199, 39, HTCAPTION, "last pixel row of the band, right edge"},
        {150, 20, HTCAPTION, "band over the transparent part of the mask"},
        {5, 40, HTCLIENT, "first row below the band"},
        {75, 10, HTCLIENT, "button in the band"},
        {20, 60, HTCLIENT, "button below the band"},
        {75, 65, HTCLIENT, "text below the band"},
    };
    for (const Case& c : cases) {
        // WM_NCHITTEST carries screen coordinates, unlike the button messages, so (199,39) is sent
        // as (519,259). Sending it directly also reaches the transparent part, where the system
        // would pass a real click to the window behind.
        const LRESULT got = ::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(kX + c.x, kY + c.y));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Moved to a monitor at 200 %: the window takes the rectangle the system suggests and draws its
// layout at twice the size there, mask, images and hit targets alike.
TEST(WindowImplBase, ADisplayScaleChangeRelaysTheWindowOutAtTheSuggestedRectangle)
{
    // Large enough for both places of the window: it covers (300,200) to (760,500), and the
    // enlarged window ends at (730,466).
    Backdrop backdrop(kX - 20, kY - 20, 460, 300, RGB(0xC8, 0x1E, 0x1E));
    TestSkinWindow window(L"LayeredWindow.xml");
    HWND hwnd = window.CreateAt(kX, kY);
    ASSERT_NE(hwnd, nullptr);
    window.ShowWindow(true, false);
    ASSERT_TRUE(WaitForPixel(kX + 5, kY + 100, kBackground));

    // 192 DPI is twice the standard 96, so 200 by 120 becomes 400 by 240. The corner is shifted by
    // (10,6) as well, so a window that only grew in place would be noticed.
    RECT suggested{kX + 10, kY + 6, kX + 10 + 400, kY + 6 + 240};
    ::SendMessageW(hwnd, kDpiChangedMessage, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.left, suggested.left);
    EXPECT_EQ(rc.top, suggested.top);
    EXPECT_EQ(rc.right - rc.left, 400);
    EXPECT_EQ(rc.bottom - rc.top, 240);

    const int x0 = suggested.left, y0 = suggested.top;
    // The probes of the layered window at 100 %, at twice their places.
    ASSERT_TRUE(WaitForPixel(x0 + 10, y0 + 200, kBackground));
    struct Probe {
        int x, y;
        unsigned rgb;
        const char* what;
    } probes[] = {
        {10, 200, kBackground, "opaque half of the mask"},
        {190, 90, kBackground, "just left of the mask edge"},
        {210, 90, kBackdrop, "just right of the mask edge: transparent"},
        {380, 220, kBackdrop, "transparent corner"},
        {40, 120, kNormal, "button"},
        {150, 130, kNote, "text with a background colour"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(ColorNear(ScreenPixel(x0 + p.x, y0 + p.y), p.rgb, kPixelTolerance))
            << p.what << ": got " << std::hex << ScreenPixel(x0 + p.x, y0 + p.y);

    // The drag band (0,0)-(200,40) and the button at (10,50)-(50,80), at twice the size.
    struct Hit {
        int x, y;
        LRESULT expected;
        const char* what;
    } hits[] = {
        {10, 79, HTCAPTION, "last row of the band"},
        {10, 80, HTCLIENT, "first row below the band"},
        {150, 20, HTCLIENT, "the close button in the band"},
        {398, 70, HTCAPTION, "right end of the band"},
    };
    // The band's 40 rows doubled are rows 0 to 79, so 80 is the first one below it. The close
    // button hit at (75,10) before is now found at (150,20).
    for (const Hit& h : hits)
        EXPECT_EQ(::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x0 + h.x, y0 + h.y)), h.expected) << h.what;
}

// Creation runs once, inside the window's own Create: a WM_CREATE from another thread or from the
// queue builds no second tree. A DPI beyond any monitor's, even from the system, is taken as the
// highest scale there is.
TEST(WindowImplBase, CreationRunsOnceAndTheScaleStaysWithinTheSystemsOwn)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    HWND hwnd = window.CreateAt(kX, kY);
    ASSERT_NE(hwnd, nullptr);
    CControlUI* root = window.GetPaintManager().GetRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(window.initCount, 1);
    CREATESTRUCTW create{};
    // A message sent from another thread blocks the sender until this thread handles it. The
    // pumping must therefore come before the join, or the two would wait for each other; create
    // stays valid because the sender is joined before it goes out of scope.
    std::thread sender([&] { ::SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)); });
    PumpMessages(200);
    sender.join();
    // The system may refuse to post this message, and then there is nothing to handle.
    if (::PostMessageW(hwnd, WM_CREATE, 0, 0)) PumpMessages(100);
    EXPECT_EQ(window.initCount, 1);
    // The same pointer as before, so the tree was not replaced by an equal one.
    EXPECT_EQ(window.GetPaintManager().GetRoot(), root);

    RECT suggested{kX, kY, kX + 200, kY + 120};
    ::SendMessageW(hwnd, kDpiChangedMessage, MAKEWPARAM(0xFFFF, 0xFFFF), reinterpret_cast<LPARAM>(&suggested));
    // 0xFFFF is 65535 DPI; the scale has to stop at kHighestDpi instead of taking the number as it
    // came.
    EXPECT_EQ(window.GetPaintManager().GetScale().GetDpi(), kHighestDpi);
    ::DestroyWindow(hwnd);
}

TEST(WindowImplBase, CursorIsTheHandOverButtons)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    HWND hwnd = window.CreateAt(kX, kY);
    ASSERT_NE(hwnd, nullptr);
    window.ShowWindow(true, false);
    PumpMessages(50);
    struct Case {
        int x, y;
        LPCWSTR cursor;
        const char* what;
    } cases[] = {
        {20, 60, IDC_HAND, "button"},
        {75, 10, IDC_HAND, "button in the caption band"},
        {5, 100, IDC_ARROW, "plain control"},
        {75, 65, IDC_ARROW, "text"},
    };
    // WM_SETCURSOR carries a hit code and a mouse message but no position, so the pointer really
    // has to be moved. The cursor is cleared each time because neighbouring cases expect the same
    // one, and the last case's hand would otherwise pass for this one's.
    for (const Case& c : cases) {
        ::SetCursorPos(kX + c.x, kY + c.y);
        ::SetCursor(nullptr);
        ::SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // Handles can be compared because the system's cursors are shared: loading one again gives
        // the same handle.
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, c.cursor)) << c.what;
    }
}

TEST(WindowImplBase, EscapeAndTheCloseCommandsDestroyTheWindow)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        const char* what;
    } cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, "Escape"},
        {WM_SYSCOMMAND, SC_CLOSE, "system close command"},
        {WM_CLOSE, 0, "close message"},
    };
    // Each case destroys its window, so each needs a new one.
    for (const Case& c : cases) {
        TestSkinWindow window(L"LayeredWindow.xml");
        HWND hwnd = window.CreateAt(kX, kY);
        ASSERT_NE(hwnd, nullptr);
        window.PostMessageW(c.message, c.wParam, 0);
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); })) << c.what;
        // The object has to forget its handle as well, since the system may give the same value to
        // a later window.
        EXPECT_EQ(window.GetHWND(), nullptr) << c.what;
    }
    // Other keys leave the window alone.
    TestSkinWindow window(L"LayeredWindow.xml");
    HWND hwnd = window.CreateAt(kX, kY);
    window.PostMessageW(WM_KEYDOWN, 'A', 0);
    PumpMessages(50);
    EXPECT_TRUE(::IsWindow(hwnd));
}

TEST(WindowImplBase, BuiltInCloseButtonClosesTheWindow)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    HWND hwnd = window.CreateAt(kX, kY);
    ASSERT_NE(hwnd, nullptr);
    window.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(75, 10));
    // The handle was saved beforehand, and the check pumps because the button may ask for the
    // close with a posted message instead of destroying the window inside this call.
    window.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(75, 10));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
}

TEST(WindowImplBase, ModalWindowDisablesItsOwnerUntilDestroyed)
{
    TestSkinWindow owner(L"PlainWindow.xml");
    ASSERT_NE(owner.CreateAt(kX, kY), nullptr);
    owner.ShowWindow(true, false);
    TestSkinWindow modal(L"LayeredWindow.xml");
    HWND hwnd = modal.Create(owner.GetHWND(), L"modal", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0, nullptr);
    ASSERT_NE(hwnd, nullptr);
    modal.CenterWindow();
    bool ownerDisabledInside = false;
    // Posted before ShowModal, which does not return until the window is gone: the task runs
    // inside the modal loop and is what ends it. The owner is looked at before DestroyWindow, as
    // it is enabled again afterwards.
    modal.PostTask([&] {
        ownerDisabledInside = !::IsWindowEnabled(owner.GetHWND());
        ::DestroyWindow(hwnd);
    });
    modal.ShowModal();
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
}

// A layout that yields no control is the caller's to answer: the window is not created, and the
// toolkit neither tells the user nor ends the process.
TEST(WindowImplBase, UnusableLayoutIsReportedToTheCaller)
{
    const wchar_t* layouts[] = {L"Broken.xml", L"NoSuchLayout.xml"};
    for (const wchar_t* layout : layouts) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(layout)));
        TestSkinWindow window(layout);
        EXPECT_EQ(window.CreateAt(kX, kY), nullptr);
        EXPECT_TRUE(window.HasLayoutFailed());
        EXPECT_EQ(window.GetHWND(), nullptr);
        EXPECT_EQ(window.initCount, 0);
        // Gives anything posted during the failed creation time to appear before the search for a
        // dialog.
        PumpMessages(100);
        // #32770 is the system's class for dialogs, message boxes included. The search covers the
        // top-level windows of the whole desktop, not just this process.
        EXPECT_EQ(::FindWindowW(L"#32770", nullptr), nullptr) << "a message box";
    }
    // A failure belongs to its own window: after two unusable layouts, another window in the same
    // process is still created.
    TestSkinWindow usable(L"PlainWindow.xml");
    EXPECT_NE(usable.CreateAt(kX, kY), nullptr);
    EXPECT_FALSE(usable.HasLayoutFailed());
}

}  // namespace

namespace {

// PeekMessage can hand out WM_QUIT whatever message range it is asked for, so a loop that clears
// the window's messages during destruction could swallow it, and the program's message loop would
// then not end.
TEST(WindowImplBase, QuitPostedWhileTheWindowIsDestroyedStaysQueued)
{
    TestSkinWindow window(L"LayeredWindow.xml");
    HWND hwnd = window.CreateAt(kX, kY);
    ASSERT_NE(hwnd, nullptr);
    window.PostTask([] {});  // something for the window's task queue to drop
    ::PostQuitMessage(3);
    ::DestroyWindow(hwnd);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The exit code given to PostQuitMessage; being other than 0, it cannot be mistaken for the
    // zeroed MSG.
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
