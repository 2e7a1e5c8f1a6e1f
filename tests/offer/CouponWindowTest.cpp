// The offer window built from the program's own skin under Wine: price text, countdown, the two
// answers and closing without an answer.
#include "offer/CouponWindow.h"

#include "toolkit/core/CControlUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "offer/Countdown.h"
#include "toolkit/core/AccessibleTree.h"
#include "base/ProductFacts.h"
#include "tests/support/AnsiCodePage.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Centres of the two buttons in the layout (client coordinates).
const POINT kOkButton = {304, 357};
const POINT kUninstButton = {350, 405};

// Ends a modal run that nothing else ends, so a broken window fails the test instead of hanging it.
bool g_watchdogFired = false;
VOID CALLBACK Watchdog(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    g_watchdogFired = true;
    ::KillTimer(hwnd, id);
    ::DestroyWindow(hwnd);
}

std::wstring TextOf(CouponWindow& window, const wchar_t* name)
{
    CControlUI* control = window.GetPaintManager().FindControl(name);
    return control ? control->GetText() : L"<missing>";
}

std::wstring TwoDigits(int value)
{
    wchar_t text[8];
    std::swprintf(text, 8, L"%02d", value);
    return text;
}

std::wstring CountdownText(const SYSTEMTIME& t)
{
    CountdownFields f = CountdownAt(t.wHour, t.wMinute, t.wSecond);
    return TwoDigits(f.hours) + L":" + TwoDigits(f.minutes) + L":" + TwoDigits(f.seconds);
}

std::wstring ShownCountdown(CouponWindow& window)
{
    return TextOf(window, L"hour") + L":" + TextOf(window, L"minute") + L":" + TextOf(window, L"second");
}

class CouponWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr)); }

    HWND CreateWindowFor(CouponWindow& window)
    {
        // The window as the welcome pane creates it.
        HWND hwnd = window.Create(::GetActiveWindow(), product::kWindowTitleWide.text, product::kFrameStyle,
                                  product::kFrameExStyle, 0, 0, 0, 0, nullptr);
        if (hwnd) window.CenterWindow();
        return hwnd;
    }
};

TEST_F(CouponWindowTest, PriceTextHasItsDecimalsUpToTwo)
{
    struct Case {
        float price;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {19.9f, L"终身会员仅19.9元"},   {20.0f, L"终身会员仅20.0元"},   {0.0f, L"终身会员仅0.0元"},
        {9.96f, L"终身会员仅9.96元"},   {-3.14f, L"终身会员仅-3.14元"}, {123456.7f, L"终身会员仅123456.7元"},
        {19.99f, L"终身会员仅19.99元"}, {9.95f, L"终身会员仅9.95元"},
    };
    // The same text whatever the system's ANSI code page: this also runs under 1252.
    ASSERT_EQ(::GetACP(), ExpectedAnsiCodePage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        CouponAnswer answer = CouponAnswer::None;
        CouponWindow window(&answer, c.price);
        ASSERT_NE(CreateWindowFor(window), nullptr);
        EXPECT_EQ(TextOf(window, L"price"), c.expected);
        // Created windows show the layout's "00" until the first tick.
        EXPECT_EQ(ShownCountdown(window), L"00:00:00");
        RECT rc{};
        ::GetWindowRect(window.GetHWND(), &rc);
        EXPECT_EQ(rc.right - rc.left, 451);
        EXPECT_EQ(rc.bottom - rc.top, 448);
    }
}

TEST_F(CouponWindowTest, NotificationsAsTabled)
{
    struct Case {
        const char* name;
        const wchar_t* type;
        const wchar_t* senderName;  // renamed sender: "ok" or "uninst" under another name or case
        const wchar_t* control;     // the control that sends
        uintptr_t wParam;
        CouponAnswer answer;
        bool destroyed;
        bool countdownShown;
    };
    const Case cases[] = {
        {"ok click", L"click", nullptr, L"ok", 0, CouponAnswer::Accepted, true, false},
        {"uninst click", L"click", nullptr, L"uninst", 0, CouponAnswer::Declined, true, false},
        {"click type in capitals", L"CLICK", nullptr, L"ok", 0, CouponAnswer::Accepted, true, false},
        {"ok named in capitals", L"click", L"OK", L"ok", 0, CouponAnswer::Accepted, true, false},
        {"uninst named in mixed case", L"click", L"UnInst", L"uninst", 0, CouponAnswer::Declined, true, false},
        {"click on a label", L"click", nullptr, L"price", 0, CouponAnswer::None, false, false},
        {"other type on ok", L"setfocus", nullptr, L"ok", 0, CouponAnswer::None, false, false},
        {"countdown timer", L"timer", nullptr, L"hour", CouponWindow::kCountdownTimerId, CouponAnswer::None, false,
         true},
        {"timer type in capitals", L"Timer", nullptr, L"hour", CouponWindow::kCountdownTimerId, CouponAnswer::None,
         false, false},
        {"another timer", L"timer", nullptr, L"hour", CouponWindow::kCountdownTimerId + 1, CouponAnswer::None, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CouponAnswer answer = CouponAnswer::None;
        CouponWindow window(&answer, 19.9f);
        HWND hwnd = CreateWindowFor(window);
        ASSERT_NE(hwnd, nullptr);
        CControlUI* sender = window.GetPaintManager().FindControl(c.control);
        ASSERT_NE(sender, nullptr);
        if (c.senderName) sender->SetName(c.senderName);

        SYSTEMTIME before{};
        ::GetLocalTime(&before);
        TNotifyUI msg;
        msg.sType = c.type;
        msg.pSender = sender;
        msg.wParam = c.wParam;
        window.Notify(msg);
        SYSTEMTIME after{};
        ::GetLocalTime(&after);

        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(::IsWindow(hwnd) == FALSE, c.destroyed);
        if (c.destroyed) continue;
        std::wstring shown = ShownCountdown(window);
        if (c.countdownShown) {
            // The second may turn between reading the clock and the window reading it.
            EXPECT_TRUE(shown == CountdownText(before) || shown == CountdownText(after))
                << std::string(shown.begin(), shown.end());
            // A reader hears the clock as one text with its units, from the hours' label alone.
            std::wstring spoken = shown;
            spoken.replace(5, 1, L"分").replace(2, 1, L"小时");
            EXPECT_EQ(AccessibleNameOf(window.GetPaintManager().FindControl(L"hour")), L"剩余时间" + spoken + L"秒");
            EXPECT_EQ(AccessibleRoleOf(window.GetPaintManager().FindControl(L"minute")), UIROLE_NONE);
            EXPECT_EQ(AccessibleRoleOf(window.GetPaintManager().FindControl(L"second")), UIROLE_NONE);
        } else {
            EXPECT_EQ(shown, L"00:00:00");
        }
    }
}

TEST_F(CouponWindowTest, NullAnswerPointerStillCloses)
{
    for (const wchar_t* button : {L"ok", L"uninst"}) {
        CouponWindow window(nullptr, 1.0f);
        HWND hwnd = CreateWindowFor(window);
        ASSERT_NE(hwnd, nullptr);
        TNotifyUI msg;
        msg.sType = L"click";
        msg.pSender = window.GetPaintManager().FindControl(button);
        window.Notify(msg);
        EXPECT_FALSE(::IsWindow(hwnd));
    }
}

// Ends the modal run from inside, as code of the program's own could.
VOID CALLBACK DestroyNow(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hwnd, id);
    ::DestroyWindow(hwnd);
}

// The modal run as the welcome pane does it, ended by real input posted to the window, or by
// the ways a window ends without the user's answer.
TEST_F(CouponWindowTest, ModalRunEndsWithTheAnswer)
{
    struct Case {
        const char* name;
        enum {
            kClick,
            kEscape,
            kSystemClose,
            kCloseRequest,
            kQuit,
            kDestroy
        } how;
        POINT at;
        CouponAnswer answer;
    };
    const Case cases[] = {
        {"click on ok", Case::kClick, kOkButton, CouponAnswer::Accepted},
        {"click on uninst", Case::kClick, kUninstButton, CouponAnswer::Declined},
        // Backing out is no answer, as closing is.
        {"escape key", Case::kEscape, {}, CouponAnswer::None},
        {"close command", Case::kSystemClose, {}, CouponAnswer::None},
        // As a plain taskkill sends it.
        {"close request from outside", Case::kCloseRequest, {}, CouponAnswer::None},
        {"quit of the thread", Case::kQuit, {}, CouponAnswer::None},
        {"destroyed by other code", Case::kDestroy, {}, CouponAnswer::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CouponAnswer answer = CouponAnswer::None;
        CouponWindow window(&answer, 19.9f);
        HWND hwnd = CreateWindowFor(window);
        ASSERT_NE(hwnd, nullptr);
        g_watchdogFired = false;
        ::SetTimer(hwnd, 1, 20000, Watchdog);
        switch (c.how) {
        case Case::kClick: {
            LPARAM at = MAKELPARAM(c.at.x, c.at.y);
            ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
            ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
            break;
        }
        case Case::kEscape: ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0); break;
        case Case::kSystemClose: ::PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case Case::kCloseRequest: ::PostMessageW(hwnd, WM_CLOSE, 0, 0); break;
        case Case::kQuit: ::PostQuitMessage(3); break;
        case Case::kDestroy: ::SetTimer(hwnd, 2, 50, DestroyNow); break;
        }
        window.ShowModal();
        EXPECT_FALSE(g_watchdogFired);
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(answer, c.answer);
        // A quit met in the modal loop waits again for the loop outside it.
        MSG quit{};
        const bool quitWaits = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(quitWaits, c.how == Case::kQuit);
        if (quitWaits) {
            EXPECT_EQ(quit.wParam, 3u);
        }
    }
}

// During the modal run the countdown replaces the layout's "00" on its own.
struct CountdownProbe {
    CouponWindow* window = nullptr;
    std::wstring shown;
    SYSTEMTIME at{};
};
CountdownProbe g_probe;

VOID CALLBACK ReadCountdownAndClose(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hwnd, id);
    g_probe.shown = ShownCountdown(*g_probe.window);
    ::GetLocalTime(&g_probe.at);
    ::DestroyWindow(hwnd);
}

SYSTEMTIME SecondsEarlier(SYSTEMTIME t, int seconds)
{
    FILETIME ft{};
    ::SystemTimeToFileTime(&t, &ft);
    ULARGE_INTEGER value{};
    value.LowPart = ft.dwLowDateTime;
    value.HighPart = ft.dwHighDateTime;
    value.QuadPart -= 10000000ULL * static_cast<unsigned>(seconds);
    ft.dwLowDateTime = value.LowPart;
    ft.dwHighDateTime = value.HighPart;
    ::FileTimeToSystemTime(&ft, &t);
    return t;
}

TEST_F(CouponWindowTest, CountdownTicksDuringTheModalRun)
{
    CouponAnswer answer = CouponAnswer::None;
    CouponWindow window(&answer, 19.9f);
    HWND hwnd = CreateWindowFor(window);
    ASSERT_NE(hwnd, nullptr);
    g_watchdogFired = false;
    ::SetTimer(hwnd, 1, 20000, Watchdog);
    g_probe = CountdownProbe();
    g_probe.window = &window;
    ::SetTimer(hwnd, 2, 1500, ReadCountdownAndClose);
    window.ShowModal();
    EXPECT_FALSE(g_watchdogFired);
    EXPECT_EQ(answer, CouponAnswer::None);
    // The labels show the clock of their last tick, a second or so before they were read.
    bool matches = false;
    for (int lag = 0; lag <= 3 && !matches; ++lag) {
        matches = g_probe.shown == CountdownText(SecondsEarlier(g_probe.at, lag));
    }
    EXPECT_TRUE(matches) << std::string(g_probe.shown.begin(), g_probe.shown.end());
}

}  // namespace
