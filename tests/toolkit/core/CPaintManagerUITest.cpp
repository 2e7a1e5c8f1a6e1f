// The paint manager: clicks, keys, cursor, caption area, hit tests, notifications, timers,
// invalidation, tasks and the image cache.
#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CHorizontalLayoutUI.h"
#include "toolkit/core/CProgressUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CResourceManagerUI.h"
#include "toolkit/core/Painter.h"
#include "skin/ShippedLayouts.h"  // generated from skin/ by tests/support
#include "tests/toolkit/core/SkinFixture.h"
#include "toolkit/core/PaneAssembly.h"
#include "windows/MainFramePanes.h"

#include <gtest/gtest.h>

namespace {

// Appends one string per notification in the form tag:type:sender:wParam, so a click from b with
// wParam 5 under the tag n reads n:click:b:5. The log is held by reference: several notifiers can
// write into one vector, which then shows the order across them, and the vector has to outlive
// them all.
class LogNotifier : public INotifyUI {
public:
    LogNotifier(std::vector<std::wstring>& log, std::wstring tag) : m_log(log), m_tag(std::move(tag)) {}
    void Notify(TNotifyUI& msg) override
    {
        // A notification without a sender leaves the name field empty, as in n:x::0.
        m_log.push_back(m_tag + L":" + msg.sType + L":" + (msg.pSender ? msg.pSender->GetName() : L"") + L":" +
                        std::to_wstring(msg.wParam));
        // The entry is written before the callback runs, so the log is complete even when the
        // callback hides the sender or changes the list of notifiers.
        if (onNotify) onNotify(msg);
    }
    std::function<void(TNotifyUI&)> onNotify;

private:
    std::vector<std::wstring>& m_log;
    std::wstring m_tag;
};

// Declaration order matters here: the host is handed the address of the manager and the notifier a
// reference to the log, so both must come after what they point to.
struct Window {
    CPaintManagerUI manager;
    TestHost host{&manager};
    std::vector<std::wstring> log;
    LogNotifier notifier{log, L"n"};

    explicit Window(const std::string& xml)
    {
        // The skin object lives only until the constructor returns, so the layout has to be built
        // in here.
        ScopedSkin skin({{"w.xml", Bytes(xml)}});
        manager.Init(&host);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"w.xml", nullptr, nullptr, &manager, nullptr);
        if (root != nullptr) manager.AttachDialog(root);
        // Added last, so that the log starts with what a test does and not with anything sent
        // while the layout is built. Tests that compare the order of notifiers rely on this one
        // being the first.
        manager.AddNotifier(&notifier);
    }
};

// The row is 100 wide: a covers x 0 to 39, the label gap 40 to 59, and b, having no width, takes
// the remaining 60 to 99. The tests below pick their points by these ranges, such as 10 for a, 50
// for the label and 70 for b.
const std::string kTwoButtons =
    "<Window size=\"100,50\"><HorizontalLayout name=\"row\"><Button name=\"a\" width=\"40\"/>"
    "<Label name=\"gap\" width=\"20\"/><Button name=\"b\"/></HorizontalLayout></Window>";

}  // namespace

TEST(CPaintManagerUI, ClicksNeedAPressAndAReleaseOverTheButton)
{
    enum Kind {
        Move,
        Down,
        Up,
        Key,
        Leave
    };
    // Mouse steps use the point, key steps the key code; a key step passes an empty point that is
    // not looked at.
    struct Step {
        Kind kind;
        Point pt;
        unsigned key = 0;
    };
    struct Case {
        const char* name;
        // The keyboard cases set the focus by a mouse press first. In the Return case the press is
        // on a and the release at 70 lies over b, so the mouse gives no click, yet the focus stays
        // on a and the key gives the single entry. In the last case that entry comes from the
        // mouse: pressing the label takes the focus from a, and Space then does nothing.
        std::vector<Step> steps;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"press and release over the button", {{Move, {10, 10}}, {Down, {10, 10}}, {Up, {12, 12}}}, {L"n:click:a:0"}},
        {"release outside", {{Down, {10, 10}}, {Move, {70, 10}}, {Up, {70, 10}}}, {}},
        {"press outside, release over", {{Down, {70, 10}}, {Move, {10, 10}}, {Up, {10, 10}}}, {}},
        {"press on the label, release over the button", {{Down, {50, 10}}, {Up, {10, 10}}}, {}},
        {"out and back in before the release",
         {{Down, {10, 10}}, {Move, {90, 10}}, {Move, {5, 5}}, {Up, {5, 5}}},
         {L"n:click:a:0"}},
        {"release without a press", {{Up, {10, 10}}}, {}},
        {"Space on the focused button",
         {{Down, {70, 10}}, {Up, {90, 10}}, {Key, {}, 0x20}},
         {L"n:click:b:0", L"n:click:b:0"}},
        {"Return on the focused button", {{Down, {10, 10}}, {Up, {70, 10}}, {Key, {}, 0x0D}}, {L"n:click:a:0"}},
        {"other keys do nothing", {{Down, {10, 10}}, {Up, {70, 10}}, {Key, {}, 0x41}, {Key, {}, 0x1B}}, {}},
        {"keys without focus do nothing", {{Key, {}, 0x20}}, {}},
        {"focus moves to what is pressed",
         {{Down, {10, 10}}, {Up, {10, 10}}, {Down, {50, 10}}, {Up, {50, 10}}, {Key, {}, 0x20}},
         {L"n:click:a:0"}},
    };
    for (const Case& c : cases) {
        // A new window for each case, since focus and capture would otherwise carry over into the
        // next one.
        Window w(kTwoButtons);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Move: w.manager.OnMouseMove(s.pt); break;
            case Down: w.manager.OnLButtonDown(s.pt); break;
            case Up: w.manager.OnLButtonUp(s.pt); break;
            case Key: w.manager.OnKeyDown(s.key); break;
            case Leave: w.manager.OnMouseLeave(); break;
            }
        }
        // The whole log is compared, so a surplus notification fails as well as a missing one.
        EXPECT_EQ(w.log, c.expected) << c.name;
    }
}

// Follows one button through a press, a drag out and back, a release and the pointer leaving. The
// full mask is compared each time, so a bit that lingers is caught too.
TEST(CPaintManagerUI, ButtonStates)
{
    Window w(kTwoButtons);
    auto* a = static_cast<CButtonUI*>(w.manager.FindControl(L"a"));
    ASSERT_NE(a, nullptr);
    w.manager.OnMouseMove({10, 10});
    EXPECT_EQ(a->GetButtonState(), unsigned(UISTATE_HOT));
    w.manager.OnLButtonDown({10, 10});
    EXPECT_EQ(a->GetButtonState(), unsigned(UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED | UISTATE_FOCUSED));
    // The pointer is over b now, but a still holds the capture. Only the hot and pushed bits go;
    // because the captured bit stays, coming back at the next step makes the button pushed again
    // without a new press.
    w.manager.OnMouseMove({70, 10});
    EXPECT_EQ(a->GetButtonState(), unsigned(UISTATE_CAPTURED | UISTATE_FOCUSED));
    w.manager.OnMouseMove({10, 10});
    EXPECT_EQ(a->GetButtonState(), unsigned(UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED | UISTATE_FOCUSED));
    w.manager.OnLButtonUp({10, 10});
    // Releasing ends capture and push, while the focus outlasts both the release and the pointer
    // leaving the window.
    EXPECT_EQ(a->GetButtonState(), unsigned(UISTATE_HOT | UISTATE_FOCUSED));
    w.manager.OnMouseLeave();
    EXPECT_EQ(a->GetButtonState(), unsigned(UISTATE_FOCUSED));
}

TEST(CPaintManagerUI, NotifiersInRegistrationOrder)
{
    Window w(kTwoButtons);
    LogNotifier second(w.log, L"second");
    LogNotifier third(w.log, L"third");
    EXPECT_TRUE(w.manager.AddNotifier(&second));
    EXPECT_TRUE(w.manager.AddNotifier(&third));
    // Adding the same notifier twice is refused; otherwise the log below would hold its entry
    // twice.
    EXPECT_FALSE(w.manager.AddNotifier(&second));
    w.manager.SendNotify(w.manager.FindControl(L"b"), L"click", 5);
    EXPECT_EQ(w.log, (std::vector<std::wstring>{L"n:click:b:5", L"second:click:b:5", L"third:click:b:5"}));
    // A notifier removed during delivery hears nothing more.
    w.log.clear();
    // The first notifier takes the second off the list while SendNotify is still delivering. The
    // third must neither be skipped nor called twice because the list got shorter.
    w.notifier.onNotify = [&](TNotifyUI&) { w.manager.RemoveNotifier(&second); };
    w.manager.SendNotify(nullptr, L"x");
    EXPECT_EQ(w.log, (std::vector<std::wstring>{L"n:x::0", L"third:x::0"}));
}

TEST(CPaintManagerUI, ClickHandlerMayHideTheButtonsPage)
{
    // Only page1 is visible at first, so its button fills the whole window, and page2 has to take
    // over the same area once it is shown.
    Window w(
        "<Window size=\"100,50\"><VerticalLayout><HorizontalLayout name=\"page1\"><Button name=\"go\"/>"
        "</HorizontalLayout><HorizontalLayout name=\"page2\" visible=\"false\"><Button name=\"next\"/>"
        "</HorizontalLayout></VerticalLayout></Window>");
    // This runs inside OnLButtonUp, so the manager still has to finish handling the release after
    // the button that caused it has become invisible.
    w.notifier.onNotify = [&](TNotifyUI& msg) {
        // The check on the name keeps the later click on next from switching the pages again.
        if (msg.pSender->GetName() == L"go") {
            w.manager.FindControl(L"page1")->SetVisible(false);
            w.manager.FindControl(L"page2")->SetVisible(true);
        }
    };
    w.manager.OnMouseMove({50, 25});
    w.manager.OnLButtonDown({50, 25});
    w.manager.OnLButtonUp({50, 25});
    // Nothing was rendered in between: the new layout has to be in effect by the time the next
    // input or query arrives.
    EXPECT_EQ(w.manager.FindControl(L"next")->GetPos(), (Rect{0, 0, 100, 50}));
    w.manager.OnMouseMove({51, 25});
    w.manager.OnLButtonDown({51, 25});
    w.manager.OnLButtonUp({51, 25});
    EXPECT_EQ(w.log, (std::vector<std::wstring>{L"n:click:go:0", L"n:click:next:0"}));
}

TEST(CPaintManagerUI, Timers)
{
    Window w(kTwoButtons);
    CControlUI* a = w.manager.FindControl(L"a");
    CControlUI* b = w.manager.FindControl(L"b");
    // Both controls use their own timer id 1. The manager therefore needs a separate host id for
    // each pair of control and id, and has to map it back when the host's timer fires.
    ASSERT_TRUE(w.manager.SetTimer(a, 1, 1000));
    ASSERT_TRUE(w.manager.SetTimer(b, 1, 500));
    ASSERT_EQ(w.host.timers.size(), 2u);
    // The host records pairs of its timer id and the interval, in the order they were set.
    unsigned hostA = w.host.timers[0].first, hostB = w.host.timers[1].first;
    EXPECT_NE(hostA, hostB);
    EXPECT_EQ(w.host.timers[0].second, 1000u);
    w.manager.OnTimer(hostB);
    w.manager.OnTimer(hostA);
    // An id the manager did not hand out is ignored.
    w.manager.OnTimer(12345);
    EXPECT_EQ(w.log, (std::vector<std::wstring>{L"n:timer:b:1", L"n:timer:a:1"}));
    EXPECT_TRUE(w.manager.KillTimer(a, 1));
    // The second attempt finds no timer and does not reach the host, which is why the killed list
    // holds the id only once.
    EXPECT_FALSE(w.manager.KillTimer(a, 1));
    EXPECT_EQ(w.host.killed, (std::vector<unsigned>{hostA}));
    w.log.clear();
    // A tick that arrives after its timer was killed must not reach the notifiers.
    w.manager.OnTimer(hostA);
    EXPECT_TRUE(w.log.empty());
    // Without a window there are no timers.
    CPaintManagerUI windowless;
    EXPECT_FALSE(windowless.SetTimer(a, 1, 10));
}

TEST(CPaintManagerUI, HitTestsCursorAndCaption)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries = {
        {"MainFrameWindow.xml", Bytes(shipped::kMainFrameWindowXml)},
        {"Font.xml", Bytes(shipped::kFontXml)},
        {"SystemWindow.xml", Bytes(shipped::kSystemWindowXml)},
        {"WelcomeWindow.xml", Bytes(shipped::kWelcomeWindowXml)},
        {"CouponWindow.xml", Bytes(shipped::kCouponWindowXml)},
        {"Text.xml",
         Bytes("<Window size=\"100,100\" caption=\"10,0,10,50\"><HorizontalLayout>"
               "<Text float=\"true\" pos=\"20,20\" width=\"20\" height=\"20\"/></HorizontalLayout></Window>")}};
    ScopedSkin skin(entries);
    struct Case {
        const wchar_t* file;
        Point pt;
        bool caption;
        bool hand;
        const wchar_t* kind;  // of the control under the point; null: none
    } cases[] = {
        {L"MainFrameWindow.xml", {100, 299}, true, false, L"HorizontalLayout"},
        {L"MainFrameWindow.xml", {100, 300}, false, false, L"HorizontalLayout"},
        {L"MainFrameWindow.xml", {0, 0}, true, false, L"HorizontalLayout"},
        {L"MainFrameWindow.xml", {729, 10}, true, false, L"HorizontalLayout"},
        {L"MainFrameWindow.xml", {670, 40}, false, true, L"Button"},              // the close button
        {L"MainFrameWindow.xml", {100, 40}, true, false, L"VerticalLayout"},      // the column lies over the title
        {L"MainFrameWindow.xml", {200, 400}, false, true, L"Button"},             // uninstall
        {L"MainFrameWindow.xml", {100, 442}, false, false, L"HorizontalLayout"},  // the slider takes no mouse
        {L"MainFrameWindow.xml", {730, 10}, false, false, nullptr},
        {L"CouponWindow.xml", {200, 10}, false, false, L"HorizontalLayout"},
        {L"CouponWindow.xml", {210, 350}, false, true, L"Button"},
        {L"Text.xml", {25, 25}, false, false, L"Text"},
        {L"Text.xml", {45, 25}, true, false, L"HorizontalLayout"},
        {L"Text.xml", {5, 25}, false, false, L"HorizontalLayout"},
        {L"Text.xml", {89, 49}, true, false, L"HorizontalLayout"},
        {L"Text.xml", {90, 25}, false, false, L"HorizontalLayout"},
        {L"Text.xml", {50, 50}, false, false, L"HorizontalLayout"},
    };
    for (const Case& c : cases) {
        std::string where =
            testing::PrintToString(std::wstring(c.file)) + " " + std::to_string(c.pt.x) + "," + std::to_string(c.pt.y);
        CPaintManagerUI manager;
        TestHost host(&manager);
        manager.Init(&host);
        PaneAssembly panes(MainFramePanes());
        CControlUI* root = BuildWithPanes(manager, c.file, panes);
        ASSERT_NE(root, nullptr) << where;
        ASSERT_TRUE(panes.GetEmptyPanes().empty()) << where;
        if (CControlUI* page = manager.FindControl(L"finish")) page->SetVisible(false);
        if (CControlUI* page = manager.FindControl(L"normal")) page->SetVisible(false);
        if (std::wstring(c.file) == L"MainFrameWindow.xml" && c.pt.y >= 378 && c.pt.y < 430) {
            manager.FindControl(L"normal")->SetVisible(true);
            manager.FindControl(L"uninstall")->SetVisible(false);
        }
        CControlUI* hit = manager.FindControlAt(c.pt);
        if (c.kind == nullptr)
            EXPECT_EQ(hit, nullptr) << where;
        else if (hit == nullptr)
            ADD_FAILURE() << where << ": nothing under the point";
        else
            EXPECT_EQ(std::wstring(hit->GetClass()), c.kind) << where;
        EXPECT_EQ(manager.IsCaptionPoint(c.pt), c.caption) << where;
        EXPECT_EQ(manager.WantsHandCursor(c.pt), c.hand) << where;
    }
}

TEST(CPaintManagerUI, ChangesMarkTheirRectangleDirty)
{
    Window w(
        "<Window size=\"100,50\"><HorizontalLayout><Label name=\"l\" width=\"30\"/>"
        "<Slider name=\"s\" float=\"true\" pos=\"40,10\" width=\"50\" height=\"8\"/></HorizontalLayout></Window>");
    // Taking the rectangle also clears it. This call throws away what building the window marked,
    // so the first case sees only its own change.
    w.manager.TakeDirtyRect();
    int before = w.host.invalidations;
    // The cases share one window and depend on their order: setting the same text again marks
    // nothing only because the case before has set it. The slider's rectangle is its position plus
    // its size, 40 + 50 by 10 + 8, which gives {40, 10, 90, 18}.
    struct Case {
        const char* name;
        std::function<void()> change;
        Rect dirty;
    } cases[] = {
        {"text", [&] { w.manager.FindControl(L"l")->SetText(L"new"); }, {0, 0, 30, 50}},
        {"same text again", [&] { w.manager.FindControl(L"l")->SetText(L"new"); }, {}},
        {"value", [&] { static_cast<CProgressUI*>(w.manager.FindControl(L"s"))->SetValue(30); }, {40, 10, 90, 18}},
        {"hidden: the parent is laid out and repainted",
         [&] { w.manager.FindControl(L"l")->SetVisible(false); },
         {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(w.manager.TakeDirtyRect(), c.dirty) << c.name;
    }
    EXPECT_GT(w.host.invalidations, before);
    EXPECT_EQ(w.manager.TakeDirtyRect(), Rect{});
}

TEST(CPaintManagerUI, TasksGoToTheWindowThread)
{
    Window w(kTwoButtons);
    int runs = 0;
    w.manager.PostTask([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(w.host.tasks.size(), 1u);
    // The host only collects tasks; the test calls the task itself, in the role of the window's
    // thread.
    w.host.tasks[0]();
    EXPECT_EQ(runs, 1);
}

TEST(CPaintManagerUI, WithoutAWindowATaskIsDroppedNotRunByTheCaller)
{
    CPaintManagerUI manager;
    int runs = 0;
    // Running the task right here would put it on the caller's thread, so without a host it may
    // not run at all.
    manager.PostTask([&] { ++runs; });
    EXPECT_EQ(runs, 0);
}

namespace {
// Counts every call of the reader, including those that find nothing.
int g_looseReads = 0;
std::optional<std::vector<uint8_t>> LooseReader(std::wstring_view path)
{
    ++g_looseReads;
    if (path == L"loose.png") return MakePng(2, 2, std::vector<uint32_t>(4, 0xFF123456));
    return std::nullopt;
}
}  // namespace

TEST(CPaintManagerUI, ImagesLoadOnceAndFailuresAreNotRetried)
{
    ScopedSkin skin(
        {{"Packed.png", MakePng(3, 2, std::vector<uint32_t>(6, 0x80FFFFFF))}, {"broken.png", Bytes("not a png")}});
    CResourceManagerUI::Shared().SetLooseFileReader(&LooseReader);
    g_looseReads = 0;
    CPaintManagerUI manager;
    struct Case {
        const wchar_t* file;
        bool found;
        int width;
        bool alpha;
        int looseReads;  // after this lookup
    } cases[] = {
        {L"packed.png", true, 3, true, 0},   {L"PACKED.PNG", true, 3, true, 0},   {L"loose.png", true, 2, false, 1},
        {L"loose.png", true, 2, false, 1},   {L"absent.png", false, 0, false, 2}, {L"absent.png", false, 0, false, 2},
        {L"broken.png", false, 0, false, 2},  // in the archive but not decodable: no fallback
        {L"broken.png", false, 0, false, 2},
    };
    for (const Case& c : cases) {
        const TImageInfoUI* image = manager.GetImage(c.file);
        std::string name = testing::PrintToString(std::wstring(c.file));
        EXPECT_EQ(image != nullptr, c.found) << name;
        if (image != nullptr) {
            EXPECT_EQ(image->nWidth, c.width) << name;
            EXPECT_EQ(image->bAlpha, c.alpha) << name;
        }
        EXPECT_EQ(g_looseReads, c.looseReads) << name;
    }
    EXPECT_EQ(manager.GetImage(L"packed.png"), manager.GetImage(L"packed.png"));
    CResourceManagerUI::Shared().SetLooseFileReader(nullptr);
}

TEST(CPaintManagerUI, DeletedControlsAreForgotten)
{
    Window w(kTwoButtons);
    auto* row = static_cast<CContainerUI*>(w.manager.FindControl(L"row"));
    CControlUI* a = w.manager.FindControl(L"a");
    // Gives the button everything the manager could still hold on to: hover, capture, focus and,
    // below, a timer.
    w.manager.OnMouseMove({10, 10});
    w.manager.OnLButtonDown({10, 10});
    ASSERT_TRUE(w.manager.SetTimer(a, 3, 100));
    // From here on the pointer to the button is not used again; the checks go by names, points and
    // the manager's own state.
    EXPECT_TRUE(row->Remove(a));
    EXPECT_EQ(w.manager.FindControl(L"a"), nullptr);
    EXPECT_EQ(w.manager.GetFocus(), nullptr);
    EXPECT_EQ(w.manager.GetCapturedControl(), nullptr);
    EXPECT_EQ(w.host.killed.size(), 1u);
    // The release and Space would each have clicked the button; neither may reach the removed
    // control.
    w.manager.OnLButtonUp({10, 10});
    w.manager.OnKeyDown(0x20);
    EXPECT_TRUE(w.log.empty());
    // The button that moved into the freed space is found there.
    EXPECT_EQ(w.manager.FindControlAt({10, 10})->GetName(), L"gap");
}

TEST(CPaintManagerUI, LayeredImageHasNoEffectOnAChildWindow)
{
    // The mask is clear everywhere: a top-level window shows nothing, a child window its content.
    for (bool child : {false, true}) {
        ScopedSkin skin({{"w.xml", Bytes("<Window size=\"4,2\" layeredimage=\"clear.png\" layeredopacity=\"10\">"
                                         "<Control bkcolor=\"#FF336699\"/></Window>")},
                         {"clear.png", MakePng(1, 1, {0x00000000})}});
        CPaintManagerUI manager;
        TestHost host(&manager);
        // Set before Init and before the layout is attached, so the manager knows whether the
        // window can be layered when the layout's attributes arrive.
        host.canBeLayered = !child;
        manager.Init(&host);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"w.xml", nullptr, nullptr, &manager, nullptr);
        ASSERT_NE(root, nullptr);
        manager.AttachDialog(root);
        EXPECT_EQ(manager.IsLayered(), !child);
        EXPECT_EQ(manager.GetLayeredImage().empty(), child);
        PixelBuffer frame(4, 2);
        manager.Render(frame.View(), {0, 0, 4, 2});
        // The last pixel of the 4 by 2 frame: the child window shows the opaque background colour,
        // while the clear mask leaves the top-level window at zero.
        EXPECT_EQ(frame.At(3, 1), child ? 0xFF336699u : 0u) << (child ? "child" : "top-level");
    }
}

TEST(CPaintManagerUI, ManyNamedControlsAreForgottenOneByOne)
{
    // Deleting a control looks its own name up; the other names stay findable.
    std::string xml = "<Window><HorizontalLayout name=\"row\">";
    for (int i = 0; i < 2000; ++i) xml += "<Label name=\"l" + std::to_string(i) + "\"/>";
    xml += "</HorizontalLayout></Window>";
    Window w(xml);
    auto* row = static_cast<CContainerUI*>(w.manager.FindControl(L"row"));
    ASSERT_NE(row, nullptr);
    // Takes out every even number and so leaves 1000 labels in their old order: l1 moves to index
    // 0 and l1999 to (1999 - 1) / 2 = 999.
    for (int i = 0; i < 2000; i += 2)
        EXPECT_TRUE(row->Remove(w.manager.FindControl((L"l" + std::to_wstring(i)).c_str())));
    EXPECT_EQ(row->GetCount(), 1000);
    EXPECT_EQ(w.manager.FindControl(L"l0"), nullptr);
    EXPECT_EQ(w.manager.FindControl(L"l1"), row->GetItemAt(0));
    EXPECT_EQ(w.manager.FindControl(L"l1999"), row->GetItemAt(999));
}
