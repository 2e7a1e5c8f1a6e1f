// The shipped layouts as the toolkit builds them from the packed skin: every control's place,
// kind, name and texts, the window settings, the fonts, and the images the layouts name.
#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/COffscreenHostUI.h"
#include "toolkit/core/CContainerUI.h"
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CLabelUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CResourceManagerUI.h"
#include "toolkit/core/CProgressUI.h"
#include "toolkit/core/ImageString.h"
#include "toolkit/core/Painter.h"
#include "toolkit/core/PaneAssembly.h"
#include "windows/MainFramePanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Opens the archive built from skin/ once for the whole process, as the program does.
void UseShippedSkin()
{
    // Static, so the bytes handed over by pointer below stay alive for the rest of the process,
    // through every later test.
    static std::vector<uint8_t> zip;
    // Each test calls this first. The one that runs first does the loading and later ones return
    // here, so the tests may run in any order or alone.
    if (CResourceManagerUI::Shared().GetResourceZip() != nullptr) return;
    std::ifstream in(SKIN_ZIP, std::ios::binary);
    zip.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A fatal assertion returns from the function it stands in and needs that function to return
    // void. It therefore ends this helper only, and the calling test goes on to its own checks.
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned>(zip.size())));
}

// An off-screen window that records each size it is asked to take.
class ResizeRecordingHost : public COffscreenHostUI {
public:
    explicit ResizeRecordingHost(CPaintManagerUI& manager) : COffscreenHostUI(manager, nullptr) {}
    void ResizeClient(Size size) override
    {
        // Noted before the base class acts, so the list keeps the order of the requests even if
        // the base call were to lead to another one.
        resized.push_back(size);
        COffscreenHostUI::ResizeClient(size);
    }
    // Repeats are kept on purpose: the window settings test compares the whole list with a single
    // size, so a second request fails it even when it asks for the same size.
    std::vector<Size> resized;
};

// One entry of a flattened control tree. The pointer is only borrowed, so an entry must not be
// used after the manager and its controls are gone.
struct Built {
    CControlUI* control;
    int depth;
};

// Walks the tree depth first, a parent before its children and the children by index. With a
// starting depth of 1 the root gets 1, its children 2 and so on. The layout tables are written in
// this same order, which is what lets a row be matched to a control by position alone.
void Flatten(CControlUI* control, int depth, std::vector<Built>& out)
{
    out.push_back({control, depth});
    if (CContainerUI* container = control->AsContainer())
        for (int i = 0; i < container->GetCount(); ++i) Flatten(container->GetItemAt(i), depth + 1, out);
}

// One row of a layout table, in document order. Texts and fonts are checked where given.
struct Node {
    int depth;
    // Compared with what GetClass() returns, so it is the toolkit's class text and not the C++
    // type name.
    const wchar_t* kind;
    const wchar_t* name;
    Rect rect;
    const wchar_t* page = nullptr;  // the welcome page the row lies on; its place counts only while shown
    // Null leaves the text unchecked, while L"" demands that it be empty. The picture buttons of
    // the main frame use the latter.
    const wchar_t* text = nullptr;
    // Looked at only when textColor is set; a font given without a colour is not compared.
    int font = -1;
    // Alpha, red, green, blue, from the high byte down. Zero means "not given" and switches off
    // the font check as well, so a fully transparent black cannot be expected here.
    uint32_t textColor = 0;
};

// Builds a top-level window's layout into the manager.
CControlUI* BuildWindow(CPaintManagerUI& manager, const wchar_t* file, IDialogBuilderCallback* callback)
{
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, nullptr, callback, &manager, nullptr);
    // Not an ASSERT, because a function that returns a value cannot hold one. Hence the null test
    // before attaching, and hence callers check the returned root themselves.
    EXPECT_NE(root, nullptr) << builder.GetLastError();
    if (root != nullptr) manager.AttachDialog(root);
    return root;
}

// The main frame with both panes filled from their own files, as the frame's set-up does.
CControlUI* BuildMainFrame(CPaintManagerUI& manager)
{
    // Lives only for this call, so the checks on its panes have to be made here, before the root
    // is returned.
    PaneAssembly panes(MainFramePanes());
    std::string error;
    CControlUI* root = BuildWithPanes(manager, L"MainFrameWindow.xml", panes, &error);
    EXPECT_NE(root, nullptr) << error;
    EXPECT_EQ(panes.GetPanes().size(), 2u);
    // Each unfilled pane is reported by itself without stopping, so one run lists them all and the
    // tree is still returned for the caller's checks.
    for (const auto& empty : panes.GetEmptyPanes()) ADD_FAILURE() << "pane stays empty: " << empty.second;
    return root;
}

// Both top-level windows of the skin, built off screen as the program builds them.
struct ShippedWindows {
    // The hosts outlive their managers, whose controls may still call them while being deleted.
    COffscreenHostUI frameHost{frame, nullptr};
    COffscreenHostUI couponHost{coupon, nullptr};
    // Members are built in the order of declaration, so each host is handed a reference to a
    // manager that is not constructed yet. A host's constructor may keep that reference but must
    // not use the manager through it.
    CPaintManagerUI frame;
    CPaintManagerUI coupon;

    ShippedWindows()
    {
        // The managers are constructed by the time this body runs. Each gets its host before its
        // layout is built, since building makes a window ask its host for a size.
        frame.Init(&frameHost);
        coupon.Init(&couponHost);
        // The coupon window is built only if the main frame was. A constructor cannot hold a fatal
        // assertion, so the outcome is kept, and a test must check Built() before it touches
        // either manager.
        m_bBuilt = BuildMainFrame(frame) != nullptr && BuildWindow(coupon, L"CouponWindow.xml", nullptr) != nullptr;
    }
    bool Built() const { return m_bBuilt; }

private:
    bool m_bBuilt = false;
};

// Sets the visibility of all three pages, not just the wanted one, so the result does not depend
// on what was shown before.
void ShowOnly(CPaintManagerUI& manager, const wchar_t* page)
{
    for (const wchar_t* name : {L"normal", L"uninstall", L"finish"}) {
        CControlUI* control = manager.FindControl(name);
        ASSERT_NE(control, nullptr) << name;
        // Wrapped in a wstring to compare the characters; two wchar_t pointers would compare by
        // address.
        control->SetVisible(std::wstring(name) == page);
    }
}

// Compares a built tree with its table row by row. shownPage decides which places count: a page's
// name checks that page's rows and those on no page, L"" matches no page and so checks only the
// latter, and null checks every row. Depth, kind, name, text and font are compared whatever page
// is shown.
void ExpectTree(CControlUI* root, const std::vector<Node>& table, const wchar_t* shownPage)
{
    std::vector<Built> built;
    Flatten(root, 1, built);
    // Must be fatal: the loop indexes both lists by the same number, and one control too many or
    // too few would also shift every row after it.
    ASSERT_EQ(built.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const Node& row = table[i];
        CControlUI* control = built[i].control;
        SCOPED_TRACE(testing::Message() << "row " << i << " " << row.kind << " \"" << row.name << "\"");
        EXPECT_EQ(built[i].depth, row.depth);
        EXPECT_EQ(std::wstring(control->GetClass()), row.kind);
        EXPECT_EQ(control->GetName(), row.name);
        // With L"finish" shown, the row of welcome_finish_bye is compared, that of
        // welcome_normal_uninst is not, and system_close, whose page is null, is compared.
        const bool onShownPage = row.page == nullptr || shownPage == nullptr || std::wstring(row.page) == shownPage;
        if (onShownPage) {
            const Rect& rc = control->GetPos();
            EXPECT_EQ(rc, row.rect) << "got (" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom
                                    << ")";
        }
        if (row.text != nullptr) {
            EXPECT_EQ(control->GetText(), row.text);
        }
        if (row.textColor != 0) {
            // Buttons pass this cast too: the coupon's "ok" row has kind Button and gives font 5
            // and a colour. A row whose control is no label must leave textColor at zero.
            CLabelUI* label = dynamic_cast<CLabelUI*>(control);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetFont(), row.font);
            EXPECT_EQ(label->GetTextColor().argb, row.textColor);
        }
    }
}

// The place of whichever page is shown alone: the full width, and the 122 pixels from 378 down to
// the window's bottom at 500.
const Rect kMainPage{0, 378, 730, 500};

// A row's parent is the nearest row above it with a depth one less: system_close at depth 8
// belongs to the layout at depth 7 just before it. A control added to or moved in the layout needs
// its row at the same spot here. All places are in window coordinates, not relative to the parent.
const std::vector<Node> kMainFrame = {
    {1, L"HorizontalLayout", L"", {0, 0, 730, 500}},
    {2, L"Label", L"", {40, 35, 240, 55}, nullptr, L"卸载", 1, 0xFFFFFFFF},
    {2, L"VerticalLayout", L"", {0, 0, 730, 500}},
    {3, L"HorizontalLayout", L"", {0, 0, 730, 32}},
    {3, L"HorizontalLayout", L"", {0, 32, 730, 58}},
    {4, L"VerticalLayout", L"", {0, 32, 638, 58}},
    {4, L"VerticalLayout", L"", {638, 32, 730, 58}},
    {5, L"HorizontalLayout", L"SystemWindow", {638, 32, 730, 58}},
    {6, L"VerticalLayout", L"", {638, 32, 730, 58}},
    {7, L"HorizontalLayout", L"", {638, 32, 730, 58}},
    {8, L"Button", L"system_close", {663, 32, 693, 56}, nullptr, L""},
    {3, L"HorizontalLayout", L"", {0, 58, 730, 500}},
    {4, L"HorizontalLayout", L"WelcomeWindow", {0, 58, 730, 500}},
    {5, L"VerticalLayout", L"", {0, 58, 730, 500}},
    {6, L"HorizontalLayout", L"", {0, 58, 730, 378}},
    {6, L"HorizontalLayout", L"normal", kMainPage, L"normal"},
    {7, L"Button", L"welcome_normal_uninst", {160, 378, 350, 428}, L"normal", L""},
    {7, L"Button", L"welcome_normal_giveup", {380, 378, 570, 428}, L"normal", L""},
    {6, L"HorizontalLayout", L"uninstall", kMainPage, L"uninstall"},
    {7, L"Label", L"welcome_uninstall_text", {60, 403, 670, 418}, L"uninstall", L"", 1, 0xFFFFFFFF},
    {7, L"Slider", L"welcome_uninstall_progress", {60, 438, 670, 446}, L"uninstall"},
    {6, L"HorizontalLayout", L"finish", kMainPage, L"finish"},
    {7, L"Button", L"welcome_finish_bye", {270, 378, 460, 428}, L"finish", L""},
};

// The rows at depth 4 have places of their own and do not follow one another across their
// horizontal parent. The countdown runs 110 to 167, 179 to 186, 197 to 254, 266 to 273 and 284 to
// 341: three boxes of 57 by 54 with two marks of 7 by 23 between them. The escape \xFF1F stands
// last in its literal because a hex escape takes in every hex digit that follows it.
const std::vector<Node> kCoupon = {
    {1, L"HorizontalLayout", L"", {0, 0, 451, 448}},
    {2, L"VerticalLayout", L"", {0, 0, 451, 448}},
    {3, L"HorizontalLayout", L"", {0, 0, 451, 448}},
    {4, L"Label", L"", {0, 40, 451, 80}, nullptr, L"真的要离开了吗\xFF1F", 6, 0xFFE44B25},
    {4, L"Label", L"", {0, 190, 451, 220}, nullptr, L"所有会员最低价格", 5, 0xFFE44B25},
    {4, L"Label", L"price", {0, 220, 451, 260}, nullptr, L"", 5, 0xFFE44B25},
    {4, L"Label", L"hour", {110, 110, 167, 164}, nullptr, L"00", 7, 0xFFFFFFFF},
    {4, L"Control", L"", {179, 126, 186, 149}},
    {4, L"Label", L"minute", {197, 110, 254, 164}, nullptr, L"00", 7, 0xFFFFFFFF},
    {4, L"Control", L"", {266, 126, 273, 149}},
    {4, L"Label", L"second", {284, 110, 341, 164}, nullptr, L"00", 7, 0xFFFFFFFF},
    {4,
     L"Text",
     L"",
     {30, 310, 150, 430},
     nullptr,
     L"    【温馨提示】\r\n   活动仅限48小时\r\n   全网最低价出售\r\n    永久技术支持\r\n    修复失败退款",
     1,
     0xFFE44B25},
    {4, L"Button", L"ok", {204, 330, 404, 385}, nullptr, L"立即使用", 5, 0xFFFFFFFF},
    {4, L"Button", L"uninst", {300, 395, 400, 415}, nullptr, L"仍要卸载", 8, 0xFF333333},
};

TEST(ShippedLayouts, MainFrameWithEachPageShown)
{
    UseShippedSkin();
    for (const wchar_t* page : {L"normal", L"uninstall", L"finish"}) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        // A fresh manager and tree for each page, so the visibility set for one page cannot carry
        // over to the next.
        CPaintManagerUI manager;
        COffscreenHostUI host(manager, nullptr);
        manager.Init(&host);
        CControlUI* root = BuildMainFrame(manager);
        ASSERT_NE(root, nullptr);
        // Has to come before the comparison: with more than one page visible the pages divide the
        // band and none of them lies at kMainPage.
        ShowOnly(manager, page);
        ExpectTree(root, kMainFrame, page);
    }
}

// As the file stands, all three welcome pages are visible and share the 122-pixel band; the rows
// off the pages lie as with one page shown.
TEST(ShippedLayouts, MainFrameAsLoadedSharesTheBandAmongThePages)
{
    UseShippedSkin();
    CPaintManagerUI manager;
    COffscreenHostUI host(manager, nullptr);
    manager.Init(&host);
    CControlUI* root = BuildMainFrame(manager);
    ASSERT_NE(root, nullptr);
    // L"" leaves out the places of the eight rows that lie on a page; the cases below give those
    // eight for the divided band.
    ExpectTree(root, kMainFrame, L"");
    struct Case {
        const wchar_t* name;
        Rect rect;
    };
    // 122 pixels among three pages give 40 each and the 2 left over go to the last: 378 to 418,
    // 418 to 458, 458 to 500. Controls keep their distance from their page's top, so the text 25
    // below it moves from 403 to 443. They keep their height as well, even past the page: the
    // 50-pixel button of the last page ends at 508, beyond the window.
    const Case cases[] = {
        {L"normal", {0, 378, 730, 418}},
        {L"welcome_normal_uninst", {160, 378, 350, 428}},
        {L"welcome_normal_giveup", {380, 378, 570, 428}},
        {L"uninstall", {0, 418, 730, 458}},
        {L"welcome_uninstall_text", {60, 443, 670, 458}},
        {L"welcome_uninstall_progress", {60, 478, 670, 486}},
        {L"finish", {0, 458, 730, 500}},
        {L"welcome_finish_bye", {270, 458, 460, 508}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        CControlUI* control = manager.FindControl(c.name);
        ASSERT_NE(control, nullptr);
        // Guards the premise of the numbers above: were a page hidden on loading, the others would
        // have larger shares.
        EXPECT_TRUE(control->IsVisible());
        EXPECT_EQ(control->GetPos(), c.rect);
    }
}

TEST(ShippedLayouts, CouponWindow)
{
    UseShippedSkin();
    CPaintManagerUI manager;
    COffscreenHostUI host(manager, nullptr);
    manager.Init(&host);
    CControlUI* root = BuildWindow(manager, L"CouponWindow.xml", nullptr);
    ASSERT_NE(root, nullptr);
    // Null, as this window has no pages; every row's place is compared.
    ExpectTree(root, kCoupon, nullptr);

    std::vector<Built> built;
    Flatten(root, 1, built);
    // The tip box has no name to look it up by, so it is found by its kind. kCoupon holds exactly
    // one Text row, and the comparison above has already covered that.
    CLabelUI* tip = nullptr;
    for (const Built& b : built)
        if (std::wstring(b.control->GetClass()) == L"Text") tip = dynamic_cast<CLabelUI*>(b.control);
    ASSERT_NE(tip, nullptr);
    // The parentheses around the braced value are needed: without them the preprocessor would take
    // its commas as separators between macro arguments.
    EXPECT_EQ(tip->GetTextPadding(), (Rect{0, 10, 0, 0}));
    EXPECT_EQ(tip->GetBkColor().argb, 0xFFFFFFFFu);
    EXPECT_EQ(tip->GetBorderRound(), (Size{4, 4}));
    CButtonUI* decline = dynamic_cast<CButtonUI*>(manager.FindControl(L"uninst"));
    ASSERT_NE(decline, nullptr);
    EXPECT_EQ(decline->GetHotTextColor().argb, 0xFF666666u);
    // Tests the one bit, so other style flags may be set or change without failing this.
    EXPECT_NE(decline->GetTextStyle() & UITEXT_RIGHT, 0u);
}

TEST(ShippedLayouts, WindowSettings)
{
    UseShippedSkin();
    struct Case {
        const wchar_t* file;
        Size size;
        Rect caption;
        // The layout's string as written, either a bare file name or a list of attributes. The
        // image test is the one that parses it.
        const wchar_t* layeredImage;
    };
    const Case cases[] = {
        {L"MainFrameWindow.xml", {730, 500}, {0, 0, 0, 300}, L"uninstall.png"},
        {L"CouponWindow.xml", {451, 448}, {0, 0, 0, 0}, L"file='couponbk.png' corner='30,30,30,30'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file);
        CPaintManagerUI manager;
        ResizeRecordingHost host(manager);
        // Must precede the build, or the size request made while the layout is read would not
        // reach the recording host.
        manager.Init(&host);
        // Handed to both windows alike as the builder's callback. Whether the panes get filled is
        // not checked here but in BuildMainFrame.
        PaneAssembly panes(MainFramePanes());
        ASSERT_NE(BuildWindow(manager, c.file, &panes), nullptr);
        // The window asks for its size once.
        EXPECT_EQ(host.resized, std::vector<Size>{c.size});
        // The size is checked at each stop: as asked of the host, as kept by the manager, as the
        // resulting client area, and last as the root's rectangle, which must start at 0,0 and
        // fill it.
        EXPECT_EQ(manager.GetInitSize(), c.size);
        EXPECT_EQ(manager.GetClientSize(), c.size);
        EXPECT_EQ(manager.GetCaptionRect(), c.caption);
        EXPECT_TRUE(manager.IsLayered());
        EXPECT_EQ(manager.GetLayeredImage(), c.layeredImage);
        EXPECT_EQ(manager.GetLayeredOpacity(), 255);
        EXPECT_EQ(manager.GetRoot()->GetPos(), (Rect{0, 0, c.size.cx, c.size.cy}));
    }
}

TEST(ShippedLayouts, FontsOfBothWindows)
{
    UseShippedSkin();
    struct Case {
        int id, size;
        bool bold, underline;
    };
    // Both windows must define the same nine ids with the same looks, so a font changed in one
    // layout file has to be changed in the other and here. The layout tables refer to these ids:
    // font 6 of the coupon's heading is 28 high and bold.
    const Case cases[] = {{0, 12, false, false}, {1, 14, true, false}, {2, 30, false, false},
                          {3, 12, false, true},  {4, 11, false, true}, {5, 20, true, false},
                          {6, 28, true, false},  {7, 24, true, false}, {8, 16, false, true}};
    for (const wchar_t* file : {L"MainFrameWindow.xml", L"CouponWindow.xml"}) {
        SCOPED_TRACE(testing::Message() << file);
        CPaintManagerUI manager;
        COffscreenHostUI host(manager, nullptr);
        manager.Init(&host);
        PaneAssembly panes(MainFramePanes());
        ASSERT_NE(BuildWindow(manager, file, &panes), nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "font " << c.id);
            // Fatal, so that GetFont is never asked for an id the window lacks.
            ASSERT_TRUE(manager.HasFont(c.id));
            const TFontInfoUI& font = manager.GetFont(c.id);
            EXPECT_EQ(font.sFontName, L"微软雅黑");
            EXPECT_EQ(font.iSize, c.size);
            EXPECT_EQ(font.bBold, c.bold);
            EXPECT_EQ(font.bUnderline, c.underline);
            EXPECT_FALSE(font.bItalic);
        }
        // The first id past the table: a tenth font added under the next number fails here until
        // it gets a row.
        EXPECT_FALSE(manager.HasFont(9));
        // The default font is checked apart from the ids; it has the size and weight of font 0.
        EXPECT_EQ(manager.GetDefaultFont().iSize, 12);
        EXPECT_FALSE(manager.GetDefaultFont().bBold);
    }
}

// What a screen reader is told of each window: every button, text and bar in layout order, the
// picture-only buttons named by the words their pictures show.
TEST(ShippedLayouts, WhatAReaderIsToldOfEachControl)
{
    UseShippedSkin();
    ShippedWindows windows;
    ASSERT_TRUE(windows.Built());
    struct Row {
        // The control's own name in the layout, empty for an unnamed one. It pins down which
        // control a row means, as "00" is told three times.
        const wchar_t* control;
        UIAccessibleRole role;
        // What a reader would say. Null leaves it unchecked, whereas L"" demands that nothing be
        // told.
        const wchar_t* name;
    };
    // Layouts do not appear, so 7 of the 23 controls remain. The picture buttons have an empty
    // text in kMainFrame, yet a name is expected for each here. All three pages contribute, as the
    // window is taken as loaded.
    const std::vector<Row> frame = {
        {L"", UIROLE_STATICTEXT, L"卸载"},
        {L"system_close", UIROLE_PUSHBUTTON, L"关闭"},
        {L"welcome_normal_uninst", UIROLE_PUSHBUTTON, L"卸载"},
        {L"welcome_normal_giveup", UIROLE_PUSHBUTTON, L"再想想"},
        {L"welcome_uninstall_text", UIROLE_STATICTEXT, L""},
        {L"welcome_uninstall_progress", UIROLE_PROGRESSBAR, L""},
        {L"welcome_finish_bye", UIROLE_PUSHBUTTON, L"再见"},
    };
    // 9 of the 14 controls: the three layouts and the two plain Control marks between the digits
    // are left out.
    const std::vector<Row> coupon = {
        {L"", UIROLE_STATICTEXT, L"真的要离开了吗\xFF1F"},
        {L"", UIROLE_STATICTEXT, L"所有会员最低价格"},
        {L"price", UIROLE_STATICTEXT, L""},
        {L"hour", UIROLE_STATICTEXT, L"00"},
        {L"minute", UIROLE_STATICTEXT, L"00"},
        {L"second", UIROLE_STATICTEXT, L"00"},
        {L"", UIROLE_STATICTEXT, nullptr},  // the tip box, its five lines
        {L"ok", UIROLE_PUSHBUTTON, L"立即使用"},
        {L"uninst", UIROLE_PUSHBUTTON, L"仍要卸载"},
    };
    for (auto window : {std::make_pair(&windows.frame, &frame), std::make_pair(&windows.coupon, &coupon)}) {
        std::vector<CControlUI*> controls = AccessibleControls(window.first->GetRoot());
        const std::vector<Row>& rows = *window.second;
        // Fatal, since the loop below indexes both lists by the same number.
        ASSERT_EQ(controls.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            // Counted from 1, as accessible child ids are; 0 stands for the window object itself.
            SCOPED_TRACE(testing::Message() << "child " << i + 1);
            EXPECT_EQ(controls[i]->GetName(), rows[i].control);
            EXPECT_EQ(AccessibleRoleOf(controls[i]), rows[i].role);
            if (rows[i].name != nullptr) {
                EXPECT_EQ(AccessibleNameOf(controls[i]), rows[i].name);
            }
        }
    }
}

// Every control name the program looks for, with its kind, found through the window's manager.
TEST(ShippedLayouts, ControlNamesTheProgramUses)
{
    UseShippedSkin();
    struct Case {
        const wchar_t* file;
        const wchar_t* name;
        // Null means the name must not be found in that window.
        const wchar_t* kind;
    };
    // The two null rows check absence. The last one asks the coupon for a name that the main frame
    // does have, which shows that each manager finds only its own window's controls.
    const Case cases[] = {
        {L"MainFrameWindow.xml", L"system_close", L"Button"},
        {L"MainFrameWindow.xml", L"normal", L"HorizontalLayout"},
        {L"MainFrameWindow.xml", L"uninstall", L"HorizontalLayout"},
        {L"MainFrameWindow.xml", L"finish", L"HorizontalLayout"},
        {L"MainFrameWindow.xml", L"welcome_normal_uninst", L"Button"},
        {L"MainFrameWindow.xml", L"welcome_normal_giveup", L"Button"},
        {L"MainFrameWindow.xml", L"welcome_uninstall_text", L"Label"},
        {L"MainFrameWindow.xml", L"welcome_uninstall_progress", L"Slider"},
        {L"MainFrameWindow.xml", L"welcome_finish_bye", L"Button"},
        {L"MainFrameWindow.xml", L"system_min", nullptr},
        {L"CouponWindow.xml", L"price", L"Label"},
        {L"CouponWindow.xml", L"hour", L"Label"},
        {L"CouponWindow.xml", L"minute", L"Label"},
        {L"CouponWindow.xml", L"second", L"Label"},
        {L"CouponWindow.xml", L"ok", L"Button"},
        {L"CouponWindow.xml", L"uninst", L"Button"},
        {L"CouponWindow.xml", L"welcome_finish_bye", nullptr},
    };
    ShippedWindows windows;
    ASSERT_TRUE(windows.Built());
    CPaintManagerUI& frame = windows.frame;
    CPaintManagerUI& coupon = windows.coupon;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.name);
        CPaintManagerUI& manager = std::wstring(c.file) == L"CouponWindow.xml" ? coupon : frame;
        CControlUI* control = manager.FindControl(c.name);
        if (c.kind == nullptr) {
            EXPECT_EQ(control, nullptr);
            // The absent case ends here, before the assertion that requires a control.
            continue;
        }
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(std::wstring(control->GetClass()), c.kind);
        EXPECT_TRUE(control->IsVisible());
    }

    // As loaded: the bar at 0 of 0..100 and taking no mouse input; the countdown reads "00".
    CProgressUI* bar = dynamic_cast<CProgressUI*>(frame.FindControl(L"welcome_uninstall_progress"));
    // The layout's kind is Slider, but the program needs it as a progress bar, so the cast itself
    // is part of what is tested.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMinValue(), 0);
    EXPECT_EQ(bar->GetMaxValue(), 100);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_FALSE(bar->IsMouseEnabled());
}

// Every image a layout names is in the package, decodes, and holds the part the layout cuts out.
TEST(ShippedLayouts, ImagesTheLayoutsName)
{
    UseShippedSkin();
    struct Case {
        const wchar_t* file;
        // The size of the whole picture, not of the part a control cuts out of it.
        int width, height;
        bool alpha;
    };
    // Used in both directions: an image named by a layout must be listed here, and an image listed
    // here must be named by a layout. Adding, dropping or resizing a picture therefore means
    // changing this table too.
    const Case known[] = {
        {L"uninstall.png", 730, 500, true},      {L"close.png", 30, 72, true},
        {L"uninst_ok.png", 190, 150, true},      {L"giveup.png", 190, 150, true},
        {L"uninst_finish.png", 190, 150, true},  {L"progress_top.png", 500, 8, true},
        {L"progress_bottom.png", 500, 10, true}, {L"couponbk.png", 451, 448, true},
        {L"coupon_time.png", 57, 54, true},      {L"coupon_mh.png", 7, 23, true},
    };
    ShippedWindows windows;
    ASSERT_TRUE(windows.Built());
    CPaintManagerUI& frame = windows.frame;
    CPaintManagerUI& coupon = windows.coupon;

    // Gathered over both windows, repeats included, so an image counts as used if either window
    // names it.
    std::vector<std::wstring> seen;
    for (CPaintManagerUI* manager : {&frame, &coupon}) {
        std::vector<Built> built;
        Flatten(manager->GetRoot(), 1, built);
        // The layered image belongs to the window and not to a control, so the walk over the tree
        // would miss it.
        std::vector<std::wstring> strings = {manager->GetLayeredImage()};
        for (const Built& b : built) {
            strings.push_back(b.control->GetBkImage());
            // Null for controls of other types, which then add only their background.
            if (CButtonUI* button = dynamic_cast<CButtonUI*>(b.control)) {
                strings.push_back(button->GetNormalImage());
                strings.push_back(button->GetHotImage());
                strings.push_back(button->GetPushedImage());
            }
            if (CProgressUI* bar = dynamic_cast<CProgressUI*>(b.control)) strings.push_back(bar->GetForeImage());
        }
        for (const std::wstring& text : strings) {
            // An empty string means that no image is set for that state or control.
            if (text.empty()) continue;
            SCOPED_TRACE(testing::Message() << "image string " << testing::PrintToString(text));
            // Handles both forms: uninstall.png alone, and file='couponbk.png' with a corner after
            // it. The lookup needs just the file part.
            const TImageStringUI ref = ParseImageString(text);
            const TImageInfoUI* image = manager->GetImage(ref.sFile);
            ASSERT_NE(image, nullptr);
            const Case* expected = nullptr;
            for (const Case& c : known)
                if (ref.sFile == c.file) expected = &c;
            // Fatal because expected is dereferenced next. It stays null when the layout names a
            // file that the table does not list.
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(image->nWidth, expected->width);
            EXPECT_EQ(image->nHeight, expected->height);
            EXPECT_EQ(image->bAlpha, expected->alpha);
            // The cut-out part may reach the picture's edge but not pass it: in the 72-pixel-high
            // close.png a part ending at 72 is accepted and one ending at 73 is not.
            EXPECT_LE(ref.rcSource.right, image->nWidth);
            EXPECT_LE(ref.rcSource.bottom, image->nHeight);
            seen.push_back(ref.sFile);
        }
    }
    // The reverse check, made once both windows are done. It does not stop at the first miss, so
    // every picture that no layout names is reported in one run.
    for (const Case& c : known)
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.file), seen.end())
            << "never named: " << testing::PrintToString(std::wstring(c.file));
}

}  // namespace
