// The plain window base: the object behind the handle, the end of a window, the modal loop,
// centring and posting.
#include "toolkit/win32/CWindowWnd.h"
#include "tests/toolkit/win32/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives real popup windows through an object that records the messages it receives, then compares
// that record, the stored handle and the window's state with what is expected. Input passes from
// the window to HandleMessage, which notes it before the base class acts on it. The modal tests
// work from inside the loop: a timer set before ShowModal fires while that call is running, and
// its callback looks at the windows and ends the loop. Handles needed after destruction are kept
// in locals, because the object's own handle is null by then.
class PlainWnd : public CWindowWnd {
public:
    std::vector<UINT> seen;
    HWND finalHandle = nullptr;
    std::function<void()> onTimer;

    HWND CreatePopup(HWND owner, int x, int y, int cx, int cy)
    {
        return Create(owner, L"plain", WS_POPUP, WS_EX_TOOLWINDOW, x, y, cx, cy, nullptr);
    }

protected:
    LPCTSTR GetWindowClassName() const override { return L"ToolkitPlainTestWindow"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(message);
        // The timer is stopped before the callback runs, because onTimer may destroy the window
        // and m_hWnd would then no longer name it. This makes the timer one-shot, so a callback
        // that leaves the window alive is not called again.
        if (message == WM_TIMER && onTimer) {
            ::KillTimer(m_hWnd, wParam);
            onTimer();
            return 0;
        }
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }
    void OnFinalMessage(HWND hwnd) override { finalHandle = hwnd; }
};

bool Saw(const PlainWnd& w, UINT message)
{
    for (UINT m : w.seen)
        if (m == message) return true;
    return false;
}

TEST(CWindowWnd, MessagesReachTheObjectFromCreationToTheEnd)
{
    PlainWnd w;
    HWND hwnd = w.CreatePopup(nullptr, 10, 10, 50, 40);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(w.GetHWND(), hwnd);
    EXPECT_TRUE(Saw(w, WM_NCCREATE));
    EXPECT_TRUE(Saw(w, WM_CREATE));
    // A second Create on the same object makes no second window.
    EXPECT_EQ(w.CreatePopup(nullptr, 0, 0, 1, 1), nullptr);
    ::DestroyWindow(hwnd);
    EXPECT_TRUE(Saw(w, WM_DESTROY));
    // WM_NCDESTROY is the last message a window gets, so anything recorded after it would mean the
    // object was still attached to the handle.
    EXPECT_EQ(w.seen.back(), static_cast<UINT>(WM_NCDESTROY));
    EXPECT_EQ(w.GetHWND(), nullptr);
    EXPECT_EQ(w.finalHandle, hwnd);
}

// Creation and destruction, and the messages whose parameter is an address, sent from another
// thread or posted to the queue: the object never hears them, keeps its window, and the window
// still ends as the system ends it.
TEST(CWindowWnd, TheSystemsOwnMessagesFromElsewhereNeverReachTheObject)
{
    CREATESTRUCTW create{};
    PlainWnd impostor;
    create.lpCreateParams = &impostor;  // an object the message would have the window take
    WINDOWPOS position{nullptr, nullptr, -32000, -32000, 1, 1, SWP_NOZORDER};
    MINMAXINFO minMax{};
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"WM_NCCREATE", WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)},
        {"WM_CREATE", WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)},
        {"WM_DESTROY", WM_DESTROY, 0, 0},
        {"WM_NCDESTROY", WM_NCDESTROY, 0, 0},
        {"WM_DPICHANGED", 0x02E0, MAKEWPARAM(0xFFFF, 0xFFFF), static_cast<LPARAM>(0xDEADBEEF)},
        {"WM_GETMINMAXINFO", WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minMax)},
        {"WM_WINDOWPOSCHANGING", WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position)},
        {"WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position)},
    };
    for (const Case& c : cases) {
        for (bool posted : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (posted ? " posted" : " sent from another thread"));
            PlainWnd w;
            HWND hwnd = w.CreatePopup(nullptr, 10, 10, 50, 40);
            ASSERT_NE(hwnd, nullptr);
            w.seen.clear();
            if (posted) {
                // Where the system lets it be posted at all.
                if (::PostMessageW(hwnd, c.message, c.wParam, c.lParam)) PumpMessages(100);
            } else {
                std::thread sender([&] { ::SendMessageW(hwnd, c.message, c.wParam, c.lParam); });
                // The send is answered while this thread takes its messages.
                PumpMessages(200);
                sender.join();
            }
            EXPECT_FALSE(Saw(w, c.message));
            EXPECT_EQ(w.GetHWND(), hwnd);
            EXPECT_EQ(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)), &w);
            EXPECT_EQ(w.finalHandle, nullptr);
            EXPECT_TRUE(impostor.seen.empty());
            // The system's own end still reaches the object.
            ::DestroyWindow(hwnd);
            EXPECT_EQ(w.seen.back(), static_cast<UINT>(WM_NCDESTROY));
            EXPECT_EQ(w.GetHWND(), nullptr);
            EXPECT_EQ(w.finalHandle, hwnd);
        }
    }
}

TEST(CWindowWnd, PostedMessagesAreQueuedToTheWindow)
{
    PlainWnd w;
    ASSERT_NE(w.CreatePopup(nullptr, 0, 0, 10, 10), nullptr);
    // Values from WM_APP up are left to the application, so the system does not send this one by
    // itself and a match in the record comes from the post below.
    const UINT kMessage = WM_APP + 5;
    EXPECT_TRUE(w.PostMessageW(kMessage, 1, 2));
    EXPECT_FALSE(Saw(w, kMessage)) << "posting must not deliver at once";
    EXPECT_TRUE(PumpUntil([&] { return Saw(w, kMessage); }));
    ::DestroyWindow(w.GetHWND());
}

TEST(CWindowWnd, ShowModalDisablesTheOwnerAndReturnsWhenTheWindowIsDestroyed)
{
    struct Case {
        const char* what;
        std::function<void(PlainWnd&)> end;
        // Plain destruction is expected to count as a cancel, while Close hands its argument
        // through: 42 shows that the result is not limited to the dialog ids.
        UINT expectedResult;
    } cases[] = {
        {"DestroyWindow", [](PlainWnd& m) { ::DestroyWindow(m.GetHWND()); }, UINT(IDCANCEL)},
        {"Close(IDOK)", [](PlainWnd& m) { m.Close(IDOK); }, UINT(IDOK)},
        {"Close(42)", [](PlainWnd& m) { m.Close(42); }, 42u},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlainWnd owner;
        ASSERT_NE(owner.CreatePopup(nullptr, 100, 100, 200, 150), nullptr);
        owner.ShowWindow(true, false);
        PlainWnd modal;
        HWND hwnd = modal.CreatePopup(owner.GetHWND(), 120, 120, 80, 60);
        ASSERT_NE(hwnd, nullptr);
        bool ownerDisabled = false, modalVisible = false;
        // This runs inside ShowModal. Both states are read before c.end, since ending the window
        // hides it and gives the owner back its input.
        modal.onTimer = [&] {
            ownerDisabled = !::IsWindowEnabled(owner.GetHWND());
            modalVisible = ::IsWindowVisible(hwnd) != FALSE;
            c.end(modal);
        };
        ::SetTimer(hwnd, 1, 10, nullptr);
        EXPECT_EQ(modal.ShowModal(), c.expectedResult);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(modalVisible);
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
        ::DestroyWindow(owner.GetHWND());
    }
}

TEST(CWindowWnd, QuitInsideTheModalLoopEndsItAndIsPostedAgain)
{
    PlainWnd modal;
    HWND hwnd = modal.CreatePopup(nullptr, 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    modal.onTimer = [] { ::PostQuitMessage(7); };
    ::SetTimer(hwnd, 1, 10, nullptr);
    modal.ShowModal();
    EXPECT_FALSE(::IsWindow(hwnd));
    MSG msg{};
    // The modal loop has to take WM_QUIT to stop, so an outer loop would miss it unless it were
    // posted again with its exit code, 7. Removing it here also keeps it from ending the pumping
    // of a later test.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(CWindowWnd, CenterWindowCentresOverTheOwnerOrTheWorkArea)
{
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    PlainWnd owner;
    ASSERT_NE(owner.CreatePopup(nullptr, 100, 80, 400, 300), nullptr);
    owner.ShowWindow(true, false);
    struct Case {
        HWND owner;
        // The owner's centre follows from its rectangle: 100 + 400 / 2 = 300 and 80 + 300 / 2 =
        // 230.
        int expectedCentreX, expectedCentreY;
    } cases[] = {
        {nullptr, (work.left + work.right) / 2, (work.top + work.bottom) / 2},
        {owner.GetHWND(), 300, 230},
    };
    for (const Case& c : cases) {
        PlainWnd w;
        ASSERT_NE(w.CreatePopup(c.owner, 0, 0, 120, 60), nullptr);
        w.CenterWindow();
        RECT rc{};
        ::GetWindowRect(w.GetHWND(), &rc);
        // One pixel of slack covers the integer halving of odd sums.
        EXPECT_NEAR((rc.left + rc.right) / 2, c.expectedCentreX, 1);
        EXPECT_NEAR((rc.top + rc.bottom) / 2, c.expectedCentreY, 1);
        EXPECT_EQ(rc.right - rc.left, 120);
        ::DestroyWindow(w.GetHWND());
    }
    ::DestroyWindow(owner.GetHWND());
}

TEST(CWindowWnd, ShowWindowShowsAndHides)
{
    PlainWnd w;
    ASSERT_NE(w.CreatePopup(nullptr, 0, 0, 30, 30), nullptr);
    EXPECT_FALSE(::IsWindowVisible(w.GetHWND()));
    w.ShowWindow(true, false);
    EXPECT_TRUE(::IsWindowVisible(w.GetHWND()));
    w.ShowWindow(false);
    EXPECT_FALSE(::IsWindowVisible(w.GetHWND()));
    ::DestroyWindow(w.GetHWND());
}

}  // namespace
