// Where controls end up: the flow of rows and columns, floating children, `pos` against
// `width`/`height` order, visibility, and the shipped layouts at display scales.
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CHorizontalLayoutUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CVerticalLayoutUI.h"
#include "skin/ShippedLayouts.h"  // generated from skin/ by tests/support
#include "tests/toolkit/core/SkinFixture.h"
#include "base/TextCodec.h"
#include "toolkit/core/PaneAssembly.h"
#include "windows/MainFramePanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The four edges go into one string, so equal strings mean equal rectangles and a failed
// comparison prints both of them readably. For example, {0, 40, 451, 80} becomes
// "(0,40)-(451,80)".
std::string Describe(const Rect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Builds layout text into a root laid out over `client`.
struct Built {
    // Must outlive any use of `root` and of the controls found through it, so callers keep the
    // whole Built for as long as they look at controls.
    CPaintManagerUI manager;
    // Stays null when the builder could not make a tree; callers check it before searching for
    // controls.
    CControlUI* root = nullptr;
};

// The layout text itself goes to the builder where other tests pass a file name, so no skin is
// needed. The manager gets neither a host nor a scale here, and the client size is handed to it
// directly.
std::unique_ptr<Built> BuildText(const std::string& xml, Size client)
{
    // Held on the heap so that the manager keeps its address: the builder is given a pointer to
    // it, and returning the unique_ptr does not move the object it points to.
    auto built = std::make_unique<Built>();
    CDialogBuilder builder;
    std::wstring text = Utf8ToWide(xml);
    built->root = builder.Create(text.c_str(), nullptr, nullptr, &built->manager, nullptr);
    if (built->root != nullptr) {
        built->manager.AttachDialog(built->root);
        // Comes after the tree is attached, so that there is a root to lay out over `client`. The
        // positions the tests read afterwards follow from this size, even where the Window tag
        // names one of its own.
        built->manager.SetClientSize(client);
    }
    return built;
}

}  // namespace

// The right and bottom edges lie just outside the rectangle. The hit tests and the neighbouring
// controls in this file rely on that: one control's right edge is the next one's left, and no
// pixel belongs to both.
TEST(Layout, RectanglesAreHalfOpen)
{
    // The edges are 663 + 30 = 693 and 32 + 24 = 56, so the last pixel inside is (692, 55), while
    // column 693 and row 56 are outside.
    Rect r = Rect::FromSize(663, 32, 30, 24);
    EXPECT_EQ(r, (Rect{663, 32, 693, 56}));
    EXPECT_TRUE(r.Contains({663, 32}));
    EXPECT_TRUE(r.Contains({692, 55}));
    EXPECT_FALSE(r.Contains({693, 40}));
    EXPECT_FALSE(r.Contains({670, 56}));
}

// Each case names one control and the rectangle it must get. Flexible children share what fixed
// ones leave: 730 - 92 = 638 for a single one. Three rows in 122 get 122 / 3 = 40 each, and the
// last also takes the remaining 2, ending at 122. Sums past the int range stop at 2147483647, so
// two widths of 2000000000 end there instead of wrapping to a negative edge.
TEST(Layout, FlowAndFloatingExamples)
{
    struct Case {
        const char* name;
        std::string xml;
        Size client;
        const wchar_t* control;
        // In the coordinates of the window, not of the parent: a child at pos 25,0 in a parent at
        // (638,32) is expected at (663,32).
        Rect expected;
    } cases[] = {
        {"pos before width and height",
         "<Window><HorizontalLayout><Label name=\"a\" float=\"true\" pos=\"0,40\" width=\"451\" height=\"40\"/>"
         "</HorizontalLayout></Window>",
         {451, 448},
         L"a",
         {0, 40, 451, 80}},
        {"width before pos leaves the width 0",
         "<Window><HorizontalLayout><Label name=\"a\" float=\"true\" width=\"451\" pos=\"0,40\" height=\"40\"/>"
         "</HorizontalLayout></Window>",
         {451, 448},
         L"a",
         {0, 40, 0, 80}},
        {"fixed child second: flexible first gets the rest",
         "<Window><HorizontalLayout><VerticalLayout name=\"flex\"/><VerticalLayout name=\"fixed\" width=\"92\"/>"
         "</HorizontalLayout></Window>",
         {730, 26},
         L"flex",
         {0, 0, 638, 26}},
        {"fixed child second",
         "<Window><HorizontalLayout><VerticalLayout name=\"flex\"/><VerticalLayout name=\"fixed\" width=\"92\"/>"
         "</HorizontalLayout></Window>",
         {730, 26},
         L"fixed",
         {638, 0, 730, 26}},
        {"fixed child first",
         "<Window><HorizontalLayout><VerticalLayout name=\"fixed\" width=\"92\"/><VerticalLayout name=\"flex\"/>"
         "</HorizontalLayout></Window>",
         {730, 26},
         L"flex",
         {92, 0, 730, 26}},
        {"three flexible rows: first",
         "<Window><VerticalLayout><HorizontalLayout name=\"a\"/><HorizontalLayout name=\"b\"/>"
         "<HorizontalLayout name=\"c\"/></VerticalLayout></Window>",
         {730, 122},
         L"a",
         {0, 0, 730, 40}},
        {"three flexible rows: second",
         "<Window><VerticalLayout><HorizontalLayout name=\"a\"/><HorizontalLayout name=\"b\"/>"
         "<HorizontalLayout name=\"c\"/></VerticalLayout></Window>",
         {730, 122},
         L"b",
         {0, 40, 730, 80}},
        {"three flexible rows: the last takes the remainder",
         "<Window><VerticalLayout><HorizontalLayout name=\"a\"/><HorizontalLayout name=\"b\"/>"
         "<HorizontalLayout name=\"c\"/></VerticalLayout></Window>",
         {730, 122},
         L"c",
         {0, 80, 730, 122}},
        {"invisible rows take no space",
         "<Window><VerticalLayout><HorizontalLayout name=\"a\" visible=\"false\"/><HorizontalLayout name=\"b\"/>"
         "<HorizontalLayout name=\"c\" visible=\"false\"/></VerticalLayout></Window>",
         {730, 122},
         L"b",
         {0, 0, 730, 122}},
        {"floating child in a parent at (638,32)",
         "<Window><VerticalLayout><HorizontalLayout height=\"32\"/><HorizontalLayout height=\"26\">"
         "<VerticalLayout/><VerticalLayout width=\"92\"><Button name=\"x\" float=\"true\" pos=\"25,0\" width=\"30\" "
         "height=\"24\"/><Control/></VerticalLayout></HorizontalLayout></VerticalLayout></Window>",
         {730, 500},
         L"x",
         {663, 32, 693, 56}},
        {"a float value other than true stays in the flow",
         "<Window><HorizontalLayout><Label name=\"a\" float=\"True\" pos=\"10,10\" width=\"20\" height=\"20\"/>"
         "</HorizontalLayout></Window>",
         {100, 50},
         L"a",
         {0, 0, 20, 50}},
        {"floating children take no space in the flow",
         "<Window><HorizontalLayout><Label float=\"true\" pos=\"1,1\" width=\"50\" height=\"5\"/><Label name=\"a\"/>"
         "</HorizontalLayout></Window>",
         {100, 50},
         L"a",
         {0, 0, 100, 50}},
        {"fixed sizes beyond the length leave flexible children empty",
         "<Window><HorizontalLayout><Label width=\"80\"/><Label width=\"80\"/><Label name=\"a\"/>"
         "</HorizontalLayout></Window>",
         {100, 50},
         L"a",
         {160, 0, 160, 50}},
        // Sums beyond the int range saturate at its end; every rectangle stays ordered.
        {"two fixed widths whose sum exceeds the int range: the first",
         "<Window><HorizontalLayout><Label name=\"a\" width=\"2000000000\"/><Label name=\"b\" width=\"2000000000\"/>"
         "<Label name=\"c\"/></HorizontalLayout></Window>",
         {100, 50},
         L"a",
         {0, 0, 2000000000, 50}},
        {"two fixed widths whose sum exceeds the int range: the second",
         "<Window><HorizontalLayout><Label name=\"a\" width=\"2000000000\"/><Label name=\"b\" width=\"2000000000\"/>"
         "<Label name=\"c\"/></HorizontalLayout></Window>",
         {100, 50},
         L"b",
         {2000000000, 0, 2147483647, 50}},
        {"two fixed heights whose sum exceeds the int range: a flexible child after them",
         "<Window><VerticalLayout><Label height=\"2000000000\"/><Label height=\"2000000000\"/>"
         "<Label name=\"c\"/></VerticalLayout></Window>",
         {100, 50},
         L"c",
         {0, 2147483647, 100, 2147483647}},
        {"a floating child at the end of the int range",
         "<Window><HorizontalLayout><Label name=\"a\" float=\"true\" pos=\"2147483647,0\" width=\"10\" height=\"10\"/>"
         "</HorizontalLayout></Window>",
         {100, 50},
         L"a",
         {2147483647, 0, 2147483647, 10}},
        {"a floating child in a parent far off",
         "<Window><VerticalLayout><HorizontalLayout height=\"2147483647\"/><HorizontalLayout>"
         "<Label name=\"a\" float=\"true\" pos=\"-5,2147483647\" width=\"2147483647\" height=\"2147483647\"/>"
         "</HorizontalLayout></VerticalLayout></Window>",
         {100, 50},
         L"a",
         {-5, 2147483647, 2147483642, 2147483647}},
        {"a window size that is negative",
         "<Window size=\"-10,-20\"><HorizontalLayout name=\"a\"/></Window>",
         {-10, -20},
         L"a",
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh tree for each case, so that no size or visibility carries over from the one
        // before.
        auto built = BuildText(c.xml, c.client);
        // ASSERT rather than EXPECT, because the lines below look inside the tree. It ends the
        // whole test, so the cases after a broken layout are not run.
        ASSERT_NE(built->root, nullptr) << c.name;
        CControlUI* control = built->manager.FindControl(c.control);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(Describe(control->GetPos()), Describe(c.expected)) << c.name;
    }
}

namespace {

// Counts how often it is laid out.
class CountingControl : public CControlUI {
public:
    // Counts every call, also one that repeats the same rectangle, since the cost of repeated
    // layout is what is measured. The base class still has to run, or the positions checked later
    // would never be set.
    void SetPos(const Rect& rc) override
    {
        ++layouts;
        CControlUI::SetPos(rc);
    }
    int layouts = 0;
};

// Supplies the controls for the made-up tag "Counted" and remembers them in the order they were
// created. It keeps plain pointers and deletes none of them, so they may be used only while the
// tree exists.
class CountingCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const wchar_t* pstrClass) override
    {
        // Null says that the class is not one of ours. The text is compared through a wstring,
        // because comparing the two pointers would not compare their characters.
        if (std::wstring(pstrClass) != L"Counted") return nullptr;
        counted.push_back(new CountingControl);
        return counted.back();
    }
    std::vector<CountingControl*> counted;
};

}  // namespace

// Guards against layout work that grows with the square of the number of children. The same bound
// holds for 10 and for 1000 siblings, so a layout pass for each added child or attribute would
// break it at once.
TEST(Layout, BuildingLaysEachChildOutOnceWhateverTheirNumber)
{
    // Every sibling sets geometry three times; each is laid out a fixed number of times, not once
    // for each sibling added or changed before it.
    for (int siblings : {10, 1000}) {
        std::string xml = "<Window size=\"730,500\"><HorizontalLayout name=\"row\"><VerticalLayout name=\"col\">";
        // Even numbers flow and odd ones float. Control 0 gets height 0 % 7 + 1 = 1 and control 2
        // gets height 3, while control 1 floats at x = 1 with a size of 5 by 5.
        for (int i = 0; i < siblings; ++i)
            xml += i % 2 ? "<Counted float=\"true\" pos=\"" + std::to_string(i) + ",0\" width=\"5\" height=\"5\"/>"
                         : "<Counted width=\"3\" height=\"" + std::to_string(i % 7 + 1) + "\" visible=\"true\"/>";
        xml += "</VerticalLayout></HorizontalLayout></Window>";
        CPaintManagerUI manager;
        TestHost host(&manager);
        // This test sets no client size itself, so the width of 730 expected below has to come
        // from the size attribute of the Window tag.
        manager.Init(&host);
        CountingCallback callback;
        CDialogBuilder builder;
        const std::wstring text = Utf8ToWide(xml);
        CControlUI* root = builder.Create(text.c_str(), nullptr, &callback, &manager, nullptr);
        ASSERT_NE(root, nullptr);
        manager.AttachDialog(root);
        // Also makes the indices below meaningful: each tag has given one control, so counted[i]
        // is the sibling number i.
        ASSERT_EQ(callback.counted.size(), size_t(siblings));
        // Taken before the height is changed further down, because that change causes another
        // layout which does not belong to the build. The maximum is used so that a single child
        // laid out too often is enough to fail.
        int most = 0;
        for (const CountingControl* c : callback.counted) most = std::max(most, c->layouts);
        EXPECT_LE(most, 3) << siblings << " siblings";
        // The column stretches a flowing child over its full width, so control 0 is 730 wide in
        // spite of its width of 3.
        EXPECT_EQ(Describe(callback.counted[0]->GetPos()), Describe({0, 0, 730, 1})) << siblings;
        // The floating control keeps its own place and size: 1 + 5 = 6 on the right, 0 + 5 = 5 at
        // the bottom.
        EXPECT_EQ(Describe(callback.counted[1]->GetPos()), Describe({1, 0, 6, 5})) << siblings;
        // A change after the build lays the parent out again at once.
        callback.counted[0]->SetFixedHeight(9);
        // Control 0 now ends at 9 and control 1 floats without taking room, so control 2 with its
        // height of 3 moves to 9 and ends at 12.
        EXPECT_EQ(Describe(callback.counted[2]->GetPos()), Describe({0, 9, 730, 12})) << siblings;
    }
}

// The steps build on one another in a single tree, so their order matters. No layout is requested
// in between: each change of visibility must itself move the siblings.
TEST(Layout, ShowingAndHidingRelaysTheParent)
{
    auto built = BuildText(
        "<Window><VerticalLayout><HorizontalLayout name=\"a\"/><HorizontalLayout name=\"b\"/>"
        "<HorizontalLayout name=\"c\"/></VerticalLayout></Window>",
        {730, 122});
    CControlUI* a = built->manager.FindControl(L"a");
    CControlUI* b = built->manager.FindControl(L"b");
    CControlUI* c = built->manager.FindControl(L"c");
    a->SetVisible(false);
    c->SetVisible(false);
    EXPECT_EQ(Describe(b->GetPos()), Describe({0, 0, 730, 122}));
    // The only visible row is swapped for another, which must take over the full height and not
    // keep the place it had before it was hidden.
    b->SetVisible(false);
    c->SetVisible(true);
    EXPECT_EQ(Describe(c->GetPos()), Describe({0, 0, 730, 122}));
    a->SetVisible(true);
    // Two rows are visible again and share the height, 122 / 2 = 61 each. The first comes back
    // above the third, in document order and not in the order they were shown.
    EXPECT_EQ(Describe(a->GetPos()), Describe({0, 0, 730, 61}));
    EXPECT_EQ(Describe(c->GetPos()), Describe({0, 61, 730, 122}));
}

// --- The shipped layouts at display scales ----------------------------------------------------

namespace {

// The names are those under which the builder looks the layouts up in the skin. There are layouts
// but no pictures in it, so tests using it can judge geometry and text, not painted images.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ShippedEntries()
{
    return {{"CouponWindow.xml", Bytes(shipped::kCouponWindowXml)},
            {"Font.xml", Bytes(shipped::kFontXml)},
            {"MainFrameWindow.xml", Bytes(shipped::kMainFrameWindowXml)},
            {"SystemWindow.xml", Bytes(shipped::kSystemWindowXml)},
            {"WelcomeWindow.xml", Bytes(shipped::kWelcomeWindowXml)}};
}

// The controls of a tree in document order, depth first.
void Collect(CControlUI* control, std::vector<CControlUI*>& out)
{
    // The parent goes in before its children, and hidden controls are not left out. Two builds of
    // the same file therefore give lists in which equal indices mean the same control.
    out.push_back(control);
    if (CContainerUI* container = control->AsContainer())
        for (int i = 0; i < container->GetCount(); ++i) Collect(container->GetItemAt(i), out);
}

// A window of a shipped layout built at a display scale, its panes loaded as the frame loads them.
struct ScaledWindow {
    // Declared before the host, which is built with its address: members are initialised in the
    // order they are declared.
    CPaintManagerUI manager;
    TestHost host{&manager};
    PaneAssembly panes{MainFramePanes()};
    CControlUI* root = nullptr;
    // Filled by Collect after a successful build, and empty when `root` is null.
    std::vector<CControlUI*> controls;
};

// Needs a ScopedSkin that is alive during the call, since the file is read from the skin by name.
std::unique_ptr<ScaledWindow> BuildAt(const wchar_t* file, unsigned dpi)
{
    auto window = std::make_unique<ScaledWindow>();
    window->manager.Init(&window->host);
    // Set before the build, so that the size the window asks its host for is already in device
    // pixels.
    window->manager.SetScale(DisplayScale(dpi));
    window->root = BuildWithPanes(window->manager, file, window->panes);
    if (window->root == nullptr) return window;
    Collect(window->root, window->controls);
    return window;
}

// Turns a control into its place in the tree, so that controls of two separate windows can be
// compared. Null or a foreign control gives -1, which makes "nothing under the mouse" comparable
// too.
int IndexOf(const std::vector<CControlUI*>& controls, const CControlUI* control)
{
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == control) return static_cast<int>(i);
    return -1;
}

}  // namespace

// On a screen at 150 % or 200 % every rectangle a user sees and clicks is the one at 100 % times
// the scale, within a pixel: the window, each control, the buttons' hit targets and the drag band.
TEST(ShippedLayouts, EveryRectangleScalesWithTheDisplay)
{
    ScopedSkin skin(ShippedEntries());
    struct Case {
        const wchar_t* file;
        unsigned dpi;
        // The size at 100 % times the scale, with halves rounded up: 730 x 500 gives 1095 x 750 at
        // 150 %, and the offer's 451 x 448 gives 676.5, so 677, by 672.
        Size window;
        bool draggable;  // the main frame's band 0 <= y < 300 moves it; the offer has none
    } cases[] = {
        {L"MainFrameWindow.xml", 144, {1095, 750}, true},
        {L"MainFrameWindow.xml", 192, {1460, 1000}, true},
        {L"CouponWindow.xml", 144, {677, 672}, false},
        {L"CouponWindow.xml", 192, {902, 896}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.file) + " at " + std::to_string(c.dpi) + " DPI");
        // The reference window. At 96 DPI a layout unit is one device pixel, so its positions can
        // be used directly as mouse points.
        const std::unique_ptr<ScaledWindow> base = BuildAt(c.file, 96);
        const std::unique_ptr<ScaledWindow> scaled = BuildAt(c.file, c.dpi);
        ASSERT_NE(base->root, nullptr);
        ASSERT_NE(scaled->root, nullptr);
        const double factor = c.dpi / 96.0;

        // 1. The window asks for its size in device pixels and lays out over it.
        ASSERT_FALSE(scaled->host.resized.empty());
        EXPECT_EQ(scaled->host.resized.back(), c.window);
        EXPECT_EQ(scaled->manager.GetDeviceClientSize(), c.window);

        // 2. Every control, sizes, positions and paddings alike.
        ASSERT_EQ(scaled->controls.size(), base->controls.size());
        const DisplayScale& scale = scaled->manager.GetScale();
        for (size_t i = 0; i < base->controls.size(); ++i) {
            const Rect at1 = base->controls[i]->GetPos();
            // Positions stay in layout units at any scale and have to be converted before they are
            // compared with pixels. Rounding moves an edge by at most half a pixel: 451 at 150 %
            // is exactly 676.5 and shows at 677, well within the tolerance of 1.
            const Rect device = scale.ToDevice(scaled->controls[i]->GetPos());
            const double exact[4] = {at1.left * factor, at1.top * factor, at1.right * factor, at1.bottom * factor};
            const int edges[4] = {device.left, device.top, device.right, device.bottom};
            for (int e = 0; e < 4; ++e)
                EXPECT_LE(std::abs(edges[e] - exact[e]), 1.0)
                    << "control " << i << " " << Describe(at1) << " shows at " << Describe(device);
        }

        // 3. Buttons answer at their scaled places: the centre, the first and the last pixel hit
        // what they hit at 100 %, and the pixel just right of the button what lay there.
        for (size_t i = 0; i < base->controls.size(); ++i) {
            if (std::wstring(base->controls[i]->GetClass()) != L"Button") continue;
            const Rect at1 = base->controls[i]->GetPos();
            const Rect device = scale.ToDevice(at1);
            // The same spot in both windows. For the centre, half a unit is added before scaling
            // to land inside the unit's pixels: unit 10 at 150 % gives 10.5 * 1.5 = 15.75, so
            // pixel 15, and unit 10 covers pixels 15 and 16. The corner probes subtract 1 because
            // the right and bottom edges are already outside.
            struct Probe {
                Point layout;
                Point device;
            } probes[] = {
                {{(at1.left + at1.right) / 2, (at1.top + at1.bottom) / 2},
                 {static_cast<int>(((at1.left + at1.right) / 2 + 0.5) * factor),
                  static_cast<int>(((at1.top + at1.bottom) / 2 + 0.5) * factor)}},
                {{at1.left, at1.top}, {device.left, device.top}},
                {{at1.right - 1, at1.bottom - 1}, {device.right - 1, device.bottom - 1}},
                {{at1.right, at1.top}, {device.right, device.top}},
            };
            for (const Probe& p : probes) {
                // Both windows get the move before their hot controls are compared; the base takes
                // layout units, the scaled one device pixels.
                base->manager.OnMouseMove(p.layout);
                scaled->manager.OnMouseMove(p.device);
                EXPECT_EQ(IndexOf(scaled->controls, scaled->manager.GetHotControl()),
                          IndexOf(base->controls, base->manager.GetHotControl()))
                    << "button " << WideToUtf8(base->controls[i]->GetName()) << " probed at " << p.device.x << ","
                    << p.device.y;
            }
        }

        // 4. The drag band: the last row of it and the first row below it, at the scale.
        const int x = scale.ToDevice(10);
        // At 150 % row 299 starts at 448.5, rounded to 449, and row 300 at 450, so this probe and
        // the next both hit pixel 449. At 200 % they differ, 598 and 599, and cover both pixels of
        // the last row.
        EXPECT_EQ(scaled->manager.IsCaptionPoint({x, scale.ToDevice(299)}), c.draggable);
        EXPECT_EQ(scaled->manager.IsCaptionPoint({x, scale.ToDevice(300) - 1}), c.draggable);
        // The first pixel of row 300 is below the band, so the answer is no for both windows,
        // whether draggable or not.
        EXPECT_FALSE(scaled->manager.IsCaptionPoint({x, scale.ToDevice(300)}));
    }
}

// Text at 200 % is rasterised from a font twice the size into a box twice the size, not drawn at
// 100 % and stretched.
TEST(ShippedLayouts, TextAtTwiceTheScaleComesFromAFontTwiceTheSize)
{
    ScopedSkin skin(ShippedEntries());
    for (const wchar_t* file : {L"MainFrameWindow.xml", L"CouponWindow.xml"}) {
        SCOPED_TRACE(WideToUtf8(file));
        // Index 0 is the window at 100 % and index 1 the one at 200 %; the comparison below
        // depends on this order.
        std::unique_ptr<ScaledWindow> windows[2] = {BuildAt(file, 96), BuildAt(file, 192)};
        for (auto& window : windows) {
            ASSERT_NE(window->root, nullptr);
            // The texts program code sets, so that every kind of text is drawn.
            if (CControlUI* price = window->manager.FindControl(L"price")) price->SetText(L"19.9");
            // A name the layout does not have is skipped, which lets one loop serve both files.
            // Both scales get the same texts, so their lists of calls stay comparable.
            if (CControlUI* progress = window->manager.FindControl(L"welcome_uninstall_text"))
                progress->SetText(L"20%");
            const Size size = window->manager.GetDeviceClientSize();
            PixelBuffer frame(size.cx, size.cy);
            // Painted over the full client area, so that no text is left out as lying outside the
            // part to redraw. The pixels are not looked at; what counts is the text calls the host
            // recorded meanwhile.
            window->manager.Render(frame.View(), {0, 0, size.cx, size.cy});
        }
        const std::vector<TextCall>& at1 = windows[0]->host.text.calls;
        const std::vector<TextCall>& at2 = windows[1]->host.text.calls;
        // Without any recorded text the loop below would compare nothing and the test would pass.
        ASSERT_FALSE(at1.empty());
        // Has to hold before the loop, which uses the same index in both lists.
        ASSERT_EQ(at2.size(), at1.size());
        for (size_t i = 0; i < at1.size(); ++i) {
            SCOPED_TRACE(WideToUtf8(at1[i].text));
            EXPECT_EQ(at2[i].text, at1[i].text);
            // Exactly twice, with no tolerance: at a scale of 2 no rounding is involved, and the
            // same goes for the box below.
            EXPECT_EQ(at2[i].font.iSize, 2 * at1[i].font.iSize);
            EXPECT_EQ(at2[i].font.sFontName, at1[i].font.sFontName);
            EXPECT_EQ(at2[i].font.bBold, at1[i].font.bBold);
            EXPECT_EQ(at2[i].box, (Size{2 * at1[i].box.cx, 2 * at1[i].box.cy}));
            EXPECT_EQ(at2[i].format, at1[i].format);
        }
    }
}
