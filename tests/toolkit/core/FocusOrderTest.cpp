// Keyboard focus: the Tab order over shown, enabled buttons with wrap-around, the first Tab of a
// page, Return and Space on the focused button, the focus cue and the focus events.
#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/DisplayScale.h"
#include "toolkit/core/FocusOrder.h"
#include "toolkit/core/Painter.h"
#include "tests/toolkit/core/SkinFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// Two pages as the welcome pane has them, a button before them, a disabled one and a label.
const std::string kPages =
    "<Window size=\"200,100\"><VerticalLayout name=\"root\">"
    "<Button name=\"close\" height=\"10\"/>"
    "<Label name=\"title\" text=\"t\" height=\"10\"/>"
    "<HorizontalLayout name=\"first\"><Button name=\"a\"/><Button name=\"b\"/>"
    "<Button name=\"off\" enabled=\"false\"/></HorizontalLayout>"
    "<HorizontalLayout name=\"second\"><Button name=\"c\"/></HorizontalLayout>"
    "</VerticalLayout></Window>";

// Each test starts from the same state: the first page shown, the second hidden and nothing
// focused, so the buttons Tab can reach are close, a and b. Clicks are collected by button name,
// accessibility events by the host.
class Keyboard : public ::testing::Test, public INotifyUI {
protected:
    void SetUp() override
    {
        // The skin lives until the end of SetUp, so the layout has to be built here, while "w.xml"
        // can still be found.
        ScopedSkin skin({{"w.xml", Bytes(kPages)}});
        manager.Init(&host);
        CDialogBuilder builder;
        manager.AttachDialog(builder.Create(L"w.xml", nullptr, nullptr, &manager, nullptr));
        manager.AddNotifier(this);
        Find(L"second")->SetVisible(false);
        // Hiding the second page can itself announce an event for "c". The announcement test
        // compares the complete list, so the log has to start empty after that step.
        host.accessibleEvents.clear();
    }
    void Notify(TNotifyUI& msg) override
    {
        if (msg.sType == L"click") clicks.push_back(msg.pSender->GetName());
    }
    // The tests use the result without checking it, so the name has to exist in kPages. Controls
    // on a hidden page are found too.
    CControlUI* Find(const wchar_t* name) { return manager.FindControl(name); }
    // No focus becomes a readable name, so a failed comparison shows "(none)" and no null pointer
    // is followed.
    std::wstring FocusName() { return manager.GetFocus() ? manager.GetFocus()->GetName() : L"(none)"; }

    // Declared ahead of the host, which is initialised with its address. Members are destroyed in
    // reverse order, so the host goes first.
    CPaintManagerUI manager;
    TestHost host{&manager};
    std::vector<std::wstring> clicks;
};

TEST_F(Keyboard, TabVisitsShownEnabledButtonsInLayoutOrderAndWraps)
{
    // Of the six named controls below the pages and the root, "title" is no button, "off" is
    // disabled and "c" sits on the hidden page; three remain. The size is asserted first because
    // the indexing after it relies on it.
    std::vector<CControlUI*> order = FocusOrder(manager.GetRoot());
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->GetName(), L"close");
    EXPECT_EQ(order[1]->GetName(), L"a");
    EXPECT_EQ(order[2]->GetName(), L"b");

    struct Step {
        bool forward;
        const wchar_t* focus;
    };
    // The steps form one sequence, each starting from the focus the last one left. The first
    // starts without focus and lands on "close"; the fourth wraps from "b" to "close", from where
    // the first backward step wraps to "b" again.
    const Step steps[] = {
        {true, L"close"}, {true, L"a"},  {true, L"b"},      {true, L"close"},  // wraps forward
        {false, L"b"},    {false, L"a"}, {false, L"close"}, {false, L"b"},     // and backward
    };
    for (const Step& step : steps) {
        manager.MoveFocus(step.forward);
        EXPECT_EQ(FocusName(), step.focus);
    }
}

TEST_F(Keyboard, TheFirstTabGoesToThePagesOwnChoice)
{
    struct Case {
        const char* name;
        bool forward;
        // Names of the targets in the order they are registered. An empty list leaves the choice
        // to the plain Tab order.
        std::vector<const wchar_t*> targets;
        const wchar_t* shownPage;
        const wchar_t* expected;
    };
    // With "b" and "c" both registered, the page shown decides: "b" on the first, "c" on the
    // second. A usable target wins in either direction. Without one, Tab takes the first button,
    // "close", and Shift+Tab the last, "b".
    const Case cases[] = {
        {"no target, Tab", true, {}, L"first", L"close"},
        {"no target, Shift+Tab", false, {}, L"first", L"b"},
        {"target on the shown page", true, {L"b", L"c"}, L"first", L"b"},
        {"target on the shown page, Shift+Tab", false, {L"b", L"c"}, L"first", L"b"},
        {"the other page's target", true, {L"b", L"c"}, L"second", L"c"},
        {"a disabled target is passed over", true, {L"off"}, L"first", L"close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A first Tab exists only while nothing has the focus, so each case needs its own manager.
        // This also keeps the targets of one case out of the next.
        CPaintManagerUI fresh;
        TestHost freshHost{&fresh};
        ScopedSkin skin({{"w.xml", Bytes(kPages)}});
        fresh.Init(&freshHost);
        CDialogBuilder builder;
        fresh.AttachDialog(builder.Create(L"w.xml", nullptr, nullptr, &fresh, nullptr));
        // Exactly one of the two pages is shown, whichever the case names.
        const bool second = std::wstring(c.shownPage) == L"second";
        fresh.FindControl(L"first")->SetVisible(!second);
        fresh.FindControl(L"second")->SetVisible(second);
        // Targets on the hidden page are registered as well, so the choice between pages is really
        // put to MoveFocus.
        for (const wchar_t* target : c.targets) fresh.AddFirstTabTarget(fresh.FindControl(target));
        fresh.MoveFocus(c.forward);
        ASSERT_NE(fresh.GetFocus(), nullptr);
        EXPECT_EQ(fresh.GetFocus()->GetName(), c.expected);
    }
}

TEST_F(Keyboard, ReturnAndSpacePressTheFocusedButtonWhileItIsOnScreen)
{
    // Two Tabs are needed, as the first one stops at "close".
    manager.MoveFocus(true);
    manager.MoveFocus(true);  // "a"
    manager.OnKeyDown(0x0D);
    manager.OnKeyDown(0x20);
    manager.OnKeyDown(0x41);  // another key presses nothing
    EXPECT_EQ(clicks, (std::vector<std::wstring>{L"a", L"a"}));

    // Its page goes: the focus goes with it and Return presses nothing.
    Find(L"first")->SetVisible(false);
    // Showing another page does not bring the focus back; it stays null until the next Tab.
    Find(L"second")->SetVisible(true);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    manager.OnKeyDown(0x0D);
    EXPECT_EQ(clicks.size(), 2u);
    // With the focus gone and no target registered, Tab begins at the top of the order again, at
    // "close" and not at the new page's "c".
    manager.MoveFocus(true);
    EXPECT_EQ(FocusName(), L"close");
}

TEST_F(Keyboard, AButtonFocusedByTheMouseIsNotPressedOnceItsPageIsHidden)
{
    // Focus from a mouse press; the button's own flag stays visible when only its page goes.
    Rect a = Find(L"a")->GetPos();
    // A point one pixel inside the top left corner is enough to hit the button. The press gives it
    // the focus, and press and release together make the click.
    manager.OnLButtonDown({a.left + 1, a.top + 1});
    manager.OnLButtonUp({a.left + 1, a.top + 1});
    // The one click proves that the button does answer, so the unchanged count at the end means
    // that hiding the page stopped Return.
    ASSERT_EQ(clicks.size(), 1u);
    Find(L"first")->SetVisible(false);
    manager.OnKeyDown(0x0D);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Keyboard, ADisabledButtonTakesNoClickUntilEnabled)
{
    CControlUI* off = Find(L"off");
    const Rect r = off->GetPos();
    // The same press is made twice, disabled first. A single "off" in the list shows that the
    // disabled press neither clicked nor was caught up on after enabling.
    for (bool enabled : {false, true}) {
        off->SetEnabled(enabled);
        manager.OnLButtonDown({r.left + 1, r.top + 1});
        manager.OnLButtonUp({r.left + 1, r.top + 1});
    }
    EXPECT_EQ(clicks, (std::vector<std::wstring>{L"off"}));
}

TEST_F(Keyboard, TheFocusCueIsDrawnOnlyAfterTheKeyboardWasUsed)
{
    CButtonUI* a = static_cast<CButtonUI*>(Find(L"a"));
    const Rect r = a->GetPos();
    const Rect other = Find(L"b")->GetPos();
    PixelBuffer buffer(200, 100);
    const int middle = (r.left + r.right) / 2;
    auto paint = [&] {
        manager.Render(buffer.View(), {0, 0, 200, 100});
        return std::make_pair(buffer.View().Row(r.top + 2)[middle], buffer.View().Row(r.top + 3)[middle]);
    };
    // A mouse press focuses the button without a cue.
    manager.OnLButtonDown({r.left + 10, r.top + 10});
    manager.OnLButtonUp({r.left + 10, r.top + 10});
    ASSERT_EQ(manager.GetFocus(), a);
    EXPECT_FALSE(manager.ShowsFocusCue());
    EXPECT_EQ(paint().first, 0u);

    // After the keyboard: a dark line two pixels in, a white one inside it.
    manager.MoveFocus(true);
    manager.MoveFocus(false);
    ASSERT_EQ(manager.GetFocus(), a);
    EXPECT_TRUE(manager.ShowsFocusCue());
    auto pixels = paint();
    EXPECT_EQ(pixels.first, 0xFF1A1A1Au);
    EXPECT_EQ(pixels.second, 0xFFFFFFFFu);
    // A pill: round at its ends, where a rectangle would have its corners, and closed there.
    EXPECT_EQ(buffer.View().Row(r.top + 2)[r.left + 2], 0u);
    EXPECT_EQ(buffer.View().Row((r.top + r.bottom) / 2)[r.left + 2], 0xFF1A1A1Au);
    EXPECT_EQ(buffer.View().Row((r.top + r.bottom) / 2)[r.left + 3], 0xFFFFFFFFu);
    // An unfocused button has none.
    EXPECT_EQ(buffer.View().Row(other.top + 2)[other.left + 5], 0u);
}

// A button that is only its text, whose text may fill its box to the edge as the offer's small
// "uninst" does: the cue goes around the box, outside it, past a gap of one pixel, so that no
// pixel of it covers or touches the text; at 200 % as at 100 %. The test's rasteriser covers the
// whole box, as a text that reaches every edge would.
TEST(FocusCue, AroundATextOnlyButtonTheTextStaysClear)
{
    ScopedSkin skin({{"t.xml", Bytes("<Window size=\"60,40\"><HorizontalLayout bkcolor=\"#FFFFE4E0\">"
                                     "<Button name=\"small\" text=\"Go\" float=\"true\" pos=\"10,10\" width=\"40\" "
                                     "height=\"20\" textcolor=\"#FF333333\"/></HorizontalLayout></Window>")}});
    const uint32_t card = 0xFFFFE4E0, text = 0xFF333333, dark = 0xFF1A1A1A, light = 0xFFFFFFFF;
    for (unsigned dpi : {96u, 192u}) {
        SCOPED_TRACE(testing::Message() << "at " << dpi * 100 / 96 << " %");
        CPaintManagerUI manager;
        TestHost host(&manager);
        manager.Init(&host);
        manager.SetScale(DisplayScale(dpi));
        CDialogBuilder builder;
        ASSERT_TRUE(manager.AttachDialog(builder.Create(L"t.xml", nullptr, nullptr, &manager, nullptr)));
        const int f = static_cast<int>(dpi / 96);  // device pixels to a layout pixel
        const Size device = manager.GetDeviceClientSize();
        PixelBuffer before(device.cx, device.cy);
        manager.Render(before.View(), {0, 0, device.cx, device.cy});
        manager.MoveFocus(true);
        ASSERT_EQ(manager.GetFocus(), manager.FindControl(L"small"));
        PixelBuffer after(device.cx, device.cy);
        manager.Render(after.View(), {0, 0, device.cx, device.cy});
        // The box, (10,10)-(50,30), keeps its text; the ring one pixel around it is the card's.
        const Rect box{10 * f, 10 * f, 50 * f, 30 * f};
        const Rect gap{9 * f, 9 * f, 51 * f, 31 * f};
        int changed = 0;
        for (int y = 0; y < device.cy; ++y) {
            for (int x = 0; x < device.cx; ++x) {
                const uint32_t was = before.View().Row(y)[x], is = after.View().Row(y)[x];
                if (box.Contains({x, y})) {
                    ASSERT_EQ(is, text) << x << "," << y;
                } else if (gap.Contains({x, y})) {
                    ASSERT_EQ(is, card) << x << "," << y;
                }
                changed += was != is;
            }
        }
        // The light line two pixels out, the dark one three, closed along every side.
        const int midX = 30 * f, midY = 20 * f;
        const Point lights[] = {{midX, 8 * f}, {midX, 31 * f}, {8 * f, midY}, {51 * f, midY}};
        const Point darks[] = {{midX, 7 * f}, {midX, 32 * f}, {7 * f, midY}, {52 * f, midY}};
        for (const Point& p : lights) EXPECT_EQ(after.View().Row(p.y)[p.x], light) << p.x << "," << p.y;
        for (const Point& p : darks) EXPECT_EQ(after.View().Row(p.y)[p.x], dark) << p.x << "," << p.y;
        // Slightly rounded: the outermost corner pixel stays the card's.
        EXPECT_EQ(after.View().Row(7 * f)[7 * f], card);
        EXPECT_GT(changed, 0);
        // Nothing beyond three pixels out.
        EXPECT_EQ(after.View().Row(6 * f)[midX], card);
        EXPECT_EQ(after.View().Row(midY)[53 * f], card);
    }
}

TEST_F(Keyboard, FocusMovesAndPageSwitchesAreAnnounced)
{
    manager.MoveFocus(true);
    manager.MoveFocus(true);
    Find(L"first")->SetVisible(false);
    Find(L"second")->SetVisible(true);
    Find(L"first")->SetVisible(true);
    Find(L"first")->SetVisible(false);
    // A change under a hidden container announces nothing.
    Find(L"off")->SetVisible(false);

    std::vector<std::pair<UIAccessibleEvent, std::wstring>> seen;
    for (const auto& e : host.accessibleEvents) seen.emplace_back(e.first, e.second->GetName());
    // The two Tabs give the focus events. Hiding or showing a page then announces its buttons one
    // by one, the disabled "off" included, and not the container. The focus lost with "a" adds no
    // event of its own, and the last change to "off" adds none either.
    const std::vector<std::pair<UIAccessibleEvent, std::wstring>> expected = {
        {UIACCEVENT_FOCUS, L"close"}, {UIACCEVENT_FOCUS, L"a"}, {UIACCEVENT_HIDE, L"a"}, {UIACCEVENT_HIDE, L"b"},
        {UIACCEVENT_HIDE, L"off"},    {UIACCEVENT_SHOW, L"c"},  {UIACCEVENT_SHOW, L"a"}, {UIACCEVENT_SHOW, L"b"},
        {UIACCEVENT_SHOW, L"off"},    {UIACCEVENT_HIDE, L"a"},  {UIACCEVENT_HIDE, L"b"}, {UIACCEVENT_HIDE, L"off"},
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
