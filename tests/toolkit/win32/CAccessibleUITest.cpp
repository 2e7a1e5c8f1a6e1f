// The accessible object of a window over the test skin, in the window's own process: children,
// roles, names, states, places, hit tests, navigation, focus, default actions, WinEvents, and
// what a client that outlives the window gets.
#include "tests/toolkit/win32/WindowTestSupport.h"

#include "toolkit/core/CButtonUI.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <oleacc.h>

#include "tests/support/ChildVariant.h"

#include <string>
#include <vector>

namespace {

// Opens a real window at this screen position and talks to it as an accessibility client would,
// through IAccessible. The fixture shows the window, pumps its messages and fetches the client
// object; the tests change controls through the paint manager and read the effect back by child
// id. Ids start at 1 and follow the layout: title, btn, closebtn, note. Clicks and WinEvents
// arrive through the message queue, so they are seen only after pumping.
constexpr int kX = 300, kY = 200;

// Gives an empty string for a failed call, for S_FALSE and for an empty name alike. The length
// comes from the BSTR itself, and the string is freed here because the caller of get_accName owns
// it.
std::wstring Name(IAccessible* acc, long id)
{
    BSTR text = nullptr;
    std::wstring name;
    if (acc->get_accName(ChildVariant(id), &text) == S_OK && text) name.assign(text, ::SysStringLen(text));
    ::SysFreeString(text);
    return name;
}

// Takes the getter as a member pointer so that roles and states share one reader. A failure or a
// result that isn't VT_I4 gives -1, which none of the expected roles or states equals.
long LongOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), IAccessible* acc, long id)
{
    VARIANT v;
    ::VariantInit(&v);
    if (FAILED((acc->*get)(ChildVariant(id), &v)) || v.vt != VT_I4) return -1;
    return v.lVal;
}

class AccessibleWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        ::CoInitialize(nullptr);
        m_hwnd = m_window.CreateAt(kX, kY);
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // the pointer and the window first.
        ASSERT_NE(m_hwnd, nullptr);
        m_window.ShowWindow(true, true);
        // Lets the messages caused by showing the window be handled before a test reads places or
        // states.
        PumpMessages(100);
        // The test skin has no tooltip; a picture-only button gets its words here.
        Find(L"btn")->SetAttribute(L"tooltip", L"Press me");
        ASSERT_EQ(::AccessibleObjectFromWindow(m_hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                               reinterpret_cast<void**>(&m_acc)),
                  S_OK);
        ASSERT_NE(m_acc, nullptr);
    }
    void TearDown() override
    {
        // The object is released before COM is shut down at the end. The window may already be
        // gone, since one test destroys it itself, hence the IsWindow check.
        if (m_acc) m_acc->Release();
        if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
        PumpMessages(50);
        ::CoUninitialize();
    }
    CControlUI* Find(const wchar_t* name) { return m_window.GetPaintManager().FindControl(name); }

    TestSkinWindow m_window{L"LayeredWindow.xml"};
    HWND m_hwnd = nullptr;
    // One reference, taken in SetUp and held until TearDown, so it can outlive the window.
    IAccessible* m_acc = nullptr;
};

TEST_F(AccessibleWindow, ChildrenAreTheTextsAndButtonsInLayoutOrder)
{
    long count = 0;
    ASSERT_EQ(m_acc->get_accChildCount(&count), S_OK);
    struct Row {
        long role;
        const wchar_t* name;
        RECT place;  // client coordinates
    };
    const Row rows[] = {
        {ROLE_SYSTEM_STATICTEXT, L"", {0, 0, 200, 40}},           // "title", no text yet
        {ROLE_SYSTEM_PUSHBUTTON, L"Press me", {10, 50, 50, 80}},  // "btn", by its tooltip
        {ROLE_SYSTEM_PUSHBUTTON, L"", {70, 5, 90, 25}},           // "closebtn"
        {ROLE_SYSTEM_STATICTEXT, L"", {60, 50, 90, 80}},          // "note"
    };
    // Must be fatal: the loop uses the reported count to index the rows, and a larger count would
    // read past them.
    ASSERT_EQ(count, static_cast<long>(std::size(rows)));
    for (long id = 1; id <= count; ++id) {
        const Row& row = rows[id - 1];
        SCOPED_TRACE(testing::Message() << "child " << id);
        EXPECT_EQ(LongOf(&IAccessible::get_accRole, m_acc, id), row.role);
        EXPECT_EQ(Name(m_acc, id), row.name);
        long x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(m_acc->accLocation(&x, &y, &cx, &cy, ChildVariant(id)), S_OK);
        // accLocation answers in screen coordinates and as a size, the table in client edges. For
        // "btn" {10, 50, 50, 80} that means x 310, y 250, width 40 and height 30.
        EXPECT_EQ(x, kX + row.place.left);
        EXPECT_EQ(y, kY + row.place.top);
        EXPECT_EQ(cx, row.place.right - row.place.left);
        EXPECT_EQ(cy, row.place.bottom - row.place.top);
        IDispatch* child = nullptr;
        EXPECT_EQ(m_acc->get_accChild(ChildVariant(id), &child), S_FALSE);  // simple elements
    }
    // A text set later is the new name.
    Find(L"title")->SetText(L"Hello");
    EXPECT_EQ(Name(m_acc, 1), L"Hello");
    // The client object itself, and ids that name nothing.
    EXPECT_EQ(LongOf(&IAccessible::get_accRole, m_acc, CHILDID_SELF), ROLE_SYSTEM_CLIENT);
    // One past the last child, as there are four; negative ids are refused as well.
    EXPECT_EQ(LongOf(&IAccessible::get_accRole, m_acc, 5), -1);
    EXPECT_EQ(LongOf(&IAccessible::get_accRole, m_acc, -3), -1);
    IDispatch* parent = nullptr;
    ASSERT_EQ(m_acc->get_accParent(&parent), S_OK);
    ASSERT_NE(parent, nullptr);
    // get_accParent hands out a reference that the caller must release.
    parent->Release();
}

// The words of the window's picture are the client object's description; its children, which
// have names of their own, have none, and nothing has help or a keyboard shortcut.
TEST_F(AccessibleWindow, TheWindowIsDescribedByTheWordsOfItsPicture)
{
    using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    auto text = [&](Getter get, long id, std::wstring* out) {
        BSTR said = nullptr;
        const HRESULT hr = (m_acc->*get)(ChildVariant(id), &said);
        if (said) out->assign(said, ::SysStringLen(said));
        ::SysFreeString(said);
        return hr;
    };
    std::wstring said;
    EXPECT_EQ(text(&IAccessible::get_accDescription, CHILDID_SELF, &said), S_FALSE);  // the test skin has none
    m_window.GetPaintManager().GetRoot()->SetAttribute(L"tooltip", L"  Thank you\r\n  for using it ");
    ASSERT_EQ(text(&IAccessible::get_accDescription, CHILDID_SELF, &said), S_OK);
    EXPECT_EQ(said, L"Thank you for using it");
    struct Case {
        Getter get;
        long id;
        HRESULT expected;
    };
    const Case cases[] = {
        {&IAccessible::get_accDescription, 2, S_FALSE},
        {&IAccessible::get_accHelp, CHILDID_SELF, S_FALSE},
        {&IAccessible::get_accHelp, 2, S_FALSE},
        {&IAccessible::get_accKeyboardShortcut, CHILDID_SELF, S_FALSE},
        {&IAccessible::get_accDescription, 5, E_INVALIDARG},
        {&IAccessible::get_accHelp, -3, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        said.clear();
        EXPECT_EQ(text(c.get, c.id, &said), c.expected) << "child " << c.id;
        EXPECT_TRUE(said.empty());
    }
}

// The steps build on each other and must keep their order. States are compared whole, so an extra
// flag fails too: disabling the focused button has to remove both the focusable and the focused
// flag.
TEST_F(AccessibleWindow, StatesFollowFocusVisibilityAndEnabling)
{
    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas can't capture and get the fixture as an
        // argument.
        void (*change)(AccessibleWindow&);
        long btnState;
        long noteState;
    };
    const Step steps[] = {
        {"as built", [](AccessibleWindow&) {}, STATE_SYSTEM_FOCUSABLE, 0},
        {"focused", [](AccessibleWindow& t) { t.m_window.GetPaintManager().MoveFocus(true); },
         STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, 0},
        {"disabled", [](AccessibleWindow& t) { t.Find(L"btn")->SetEnabled(false); }, STATE_SYSTEM_UNAVAILABLE, 0},
        {"hidden",
         [](AccessibleWindow& t) {
             // Undoes the step before, so that the expected state is invisibility alone.
             t.Find(L"btn")->SetEnabled(true);
             t.Find(L"btn")->SetVisible(false);
             t.Find(L"note")->SetVisible(false);
         },
         STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE},
    };
    ::SetFocus(m_hwnd);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*this);
        EXPECT_EQ(LongOf(&IAccessible::get_accState, m_acc, 2), step.btnState);
        EXPECT_EQ(LongOf(&IAccessible::get_accState, m_acc, 4), step.noteState);
    }
    long x = 0, y = 0, cx = 0, cy = 0;
    EXPECT_EQ(m_acc->accLocation(&x, &y, &cx, &cy, ChildVariant(2)), S_FALSE);  // no place off screen
}

// Hit points are screen coordinates: (320, 260) is (20, 60) in the window, inside "btn".
// CHILDID_SELF is 0, so the background and a point outside differ by the variant's type and not by
// the number.
TEST_F(AccessibleWindow, HitTestNavigationAndFocus)
{
    struct Hit {
        int x, y;
        VARTYPE vt;
        long id;
    };
    const Hit hits[] = {
        {kX + 20, kY + 60, VT_I4, 2},               // the button
        {kX + 75, kY + 55, VT_I4, 4},               // the note
        {kX + 150, kY + 100, VT_I4, CHILDID_SELF},  // bare background
        {kX - 5, kY - 5, VT_EMPTY, 0},              // outside the window
    };
    for (const Hit& h : hits) {
        VARIANT v;
        ::VariantInit(&v);
        m_acc->accHitTest(h.x, h.y, &v);
        EXPECT_EQ(v.vt, h.vt) << h.x << "," << h.y;
        if (v.vt == VT_I4) {
            EXPECT_EQ(v.lVal, h.id) << h.x << "," << h.y;
        }
    }
    struct Nav {
        long dir;
        long from;
        long to;  // 0: nowhere
    };
    // Navigation follows the child ids and doesn't wrap: next after 4 and previous before 1 lead
    // nowhere.
    const Nav navs[] = {{NAVDIR_FIRSTCHILD, CHILDID_SELF, 1},
                        {NAVDIR_LASTCHILD, CHILDID_SELF, 4},
                        {NAVDIR_NEXT, 1, 2},
                        {NAVDIR_NEXT, 4, 0},
                        {NAVDIR_PREVIOUS, 2, 1},
                        {NAVDIR_PREVIOUS, 1, 0}};
    for (const Nav& n : navs) {
        VARIANT v;
        ::VariantInit(&v);
        HRESULT hr = m_acc->accNavigate(n.dir, ChildVariant(n.from), &v);
        if (n.to == 0) {
            EXPECT_EQ(hr, S_FALSE);
        } else {
            EXPECT_EQ(v.vt, VT_I4);
            EXPECT_EQ(v.lVal, n.to);
        }
    }
    // Taking the focus: only a button can.
    ::SetFocus(m_hwnd);
    EXPECT_EQ(m_acc->accSelect(SELFLAG_TAKEFOCUS, ChildVariant(3)), S_OK);
    EXPECT_EQ(m_window.GetPaintManager().GetFocus(), Find(L"closebtn"));
    // The refused request must also leave the focus alone, as the check for child 3 below shows.
    EXPECT_NE(m_acc->accSelect(SELFLAG_TAKEFOCUS, ChildVariant(4)), S_OK);
    VARIANT focus;
    ::VariantInit(&focus);
    ASSERT_EQ(m_acc->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 3);
}

TEST_F(AccessibleWindow, TheDefaultActionIsAClickOfAShownEnabledButton)
{
    BSTR action = nullptr;
    ASSERT_EQ(m_acc->get_accDefaultAction(ChildVariant(2), &action), S_OK);
    EXPECT_EQ(std::wstring(action), L"按下");
    ::SysFreeString(action);
    // A text has no default action, which is answered with S_FALSE and not with an error.
    EXPECT_EQ(m_acc->get_accDefaultAction(ChildVariant(4), &action), S_FALSE);

    Find(L"btn")->SetEnabled(false);
    EXPECT_EQ(m_acc->accDoDefaultAction(ChildVariant(2)), DISP_E_MEMBERNOTFOUND);
    Find(L"btn")->SetEnabled(true);
    EXPECT_EQ(m_acc->accDoDefaultAction(ChildVariant(4)), DISP_E_MEMBERNOTFOUND);  // not a button
    // Clicks are delivered through the queue, so without pumping, a click wrongly accepted by the
    // two refused calls would not show up in the next check.
    PumpMessages(50);
    EXPECT_TRUE(m_window.notifications.empty());

    // The click comes from the window's queue, after the call has returned.
    ASSERT_EQ(m_acc->accDoDefaultAction(ChildVariant(2)), S_OK);
    EXPECT_TRUE(m_window.notifications.empty());
    ASSERT_TRUE(PumpUntil([&] { return !m_window.notifications.empty(); }));
    EXPECT_EQ(m_window.notifications[0].type, L"click");
    EXPECT_EQ(m_window.notifications[0].sender, L"btn");
    // The click also moves the focus to the button, as nothing else in this test does.
    EXPECT_EQ(m_window.GetPaintManager().GetFocus(), Find(L"btn"));
}

// The hook's callback has no parameter for user data, so the test's vector is reached through this
// pointer. It is null while no test is recording.
std::vector<std::pair<DWORD, LONG>>* g_events = nullptr;

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND, LONG idObject, LONG idChild, DWORD, DWORD)
{
    // Keeps only events about the client object and its children; the hook also hears of other
    // objects in this process.
    if (g_events && idObject == OBJID_CLIENT) g_events->emplace_back(event, idChild);
}

TEST_F(AccessibleWindow, ChangesGoOutAsWinEvents)
{
    std::vector<std::pair<DWORD, LONG>> events;
    g_events = &events;
    // The range takes in show, hide, focus and name change. Out of context means that the callback
    // runs on this thread while it pumps messages, so the vector needs no lock.
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, RecordEvent,
                                           ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    ::SendMessageW(m_hwnd, WM_KEYDOWN, VK_TAB, 0);  // the first button takes the focus
    Find(L"note")->SetVisible(false);
    Find(L"note")->SetVisible(true);
    m_window.GetPaintManager().RaiseAccessibleEvent(UIACCEVENT_NAMECHANGE, Find(L"title"));
    m_window.GetPaintManager().RaiseAccessibleEvent(UIACCEVENT_NAMECHANGE, Find(L"body"));  // not a reader's
    // Waits up to two seconds for the four expected events; the extra pumping after that gives an
    // unwanted fifth one time to arrive and fail the comparison.
    PumpUntil([&] { return events.size() >= 4; }, 2000);
    PumpMessages(100);
    ::UnhookWinEvent(hook);
    // Reset only after unhooking, and before the local vector it points to goes away.
    g_events = nullptr;
    const std::vector<std::pair<DWORD, LONG>> expected = {
        {EVENT_OBJECT_FOCUS, 2}, {EVENT_OBJECT_HIDE, 4}, {EVENT_OBJECT_SHOW, 4}, {EVENT_OBJECT_NAMECHANGE, 1}};
    // Compares order and number as well as content, so a repeated or additional event within the
    // hooked range fails.
    EXPECT_EQ(events, expected);
}

// The client still holds its reference, so the calls must reach a live object and come back with
// an error, though no particular code is required. TearDown releases that reference afterwards.
TEST_F(AccessibleWindow, AClientThatOutlivesTheWindowIsToldItHasGone)
{
    ::DestroyWindow(m_hwnd);
    PumpMessages(50);
    long count = 0;
    EXPECT_TRUE(FAILED(m_acc->get_accChildCount(&count)));
    EXPECT_TRUE(FAILED(m_acc->accDoDefaultAction(ChildVariant(2))));
}

}  // namespace
