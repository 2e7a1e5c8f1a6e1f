// What assistive technology is told: the controls it sees in layout order, their roles, names
// (tooltips for picture-only buttons), progress values and states.
#include "toolkit/core/AccessibleTree.h"
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CProgressUI.h"
#include "skin/ShippedLayouts.h"  // generated from skin/ by tests/support
#include "tests/toolkit/core/SkinFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kWindow =
    "<Window size=\"200,100\"><VerticalLayout>"
    "<Label name=\"title\" text=\"Title\" height=\"10\"/>"
    "<Label name=\"clock\" text=\"12\" accessiblename=\" 12 h 34 min \" height=\"10\"/>"
    "<Label name=\"part\" text=\"34\" accessible=\"false\" height=\"10\"/>"
    "<Control name=\"picture\" height=\"10\"/>"
    "<Button name=\"pic\" tooltip=\"Picture words\" height=\"10\"/>"
    "<Button name=\"both\" text=\"Own text\" tooltip=\"ignored\" height=\"10\"/>"
    "<Button name=\"off\" text=\"Off\" enabled=\"false\" height=\"10\"/>"
    "<HorizontalLayout name=\"page\" visible=\"false\"><Text name=\"note\" text=\"Note\"/>"
    "<Slider name=\"bar\" min=\"0\" max=\"100\" value=\"20\"/></HorizontalLayout>"
    "</VerticalLayout></Window>";

struct Built {
    CPaintManagerUI manager;
    TestHost host{&manager};
    explicit Built(const std::string& xml) : Built({{"w.xml", Bytes(xml)}}) {}
    // The skin's first file is the window's layout.
    explicit Built(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& skinFiles)
    {
        ScopedSkin skin(skinFiles);
        manager.Init(&host);
        CDialogBuilder builder;
        const std::wstring layout(skinFiles.front().first.begin(), skinFiles.front().first.end());
        manager.AttachDialog(builder.Create(layout.c_str(), nullptr, nullptr, &manager, nullptr));
        host.accessibleEvents.clear();
    }
};

TEST(AccessibleTree, RolesNamesValuesAndStatesOfTheControls)
{
    Built w(kWindow);
    w.manager.SetFocus(w.manager.FindControl(L"both"));
    struct Row {
        const wchar_t* control;
        UIAccessibleRole role;
        const wchar_t* name;
        const wchar_t* value;
        unsigned state;
    };
    const Row rows[] = {
        {L"title", UIROLE_STATICTEXT, L"Title", L"", 0},
        {L"clock", UIROLE_STATICTEXT, L"12 h 34 min", L"", 0},  // speaks for itself and its part
        {L"pic", UIROLE_PUSHBUTTON, L"Picture words", L"", UIACCSTATE_FOCUSABLE},
        {L"both", UIROLE_PUSHBUTTON, L"Own text", L"", UIACCSTATE_FOCUSABLE | UIACCSTATE_FOCUSED},
        {L"off", UIROLE_PUSHBUTTON, L"Off", L"", UIACCSTATE_UNAVAILABLE},
        {L"note", UIROLE_STATICTEXT, L"Note", L"", UIACCSTATE_INVISIBLE},
        {L"bar", UIROLE_PROGRESSBAR, L"", L"20%", UIACCSTATE_INVISIBLE},
    };
    std::vector<CControlUI*> controls = AccessibleControls(w.manager.GetRoot());
    ASSERT_EQ(controls.size(), std::size(rows));  // containers and plain pictures are left out
    for (size_t i = 0; i < controls.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(controls[i]->GetName(), row.control);
        EXPECT_EQ(AccessibleRoleOf(controls[i]), row.role);
        EXPECT_EQ(AccessibleNameOf(controls[i]), row.name);
        EXPECT_EQ(AccessibleValueOf(controls[i]), row.value);
        EXPECT_EQ(AccessibleStateOf(controls[i], w.manager.GetFocus()), row.state);
    }
    EXPECT_EQ(AccessibleRoleOf(w.manager.FindControl(L"picture")), UIROLE_NONE);
}

// The words a window's background picture shows describe the window: its root's tooltip, read
// as written; a window whose picture has no words has no description.
TEST(AccessibleTree, AWindowIsDescribedByTheWordsOfItsPicture)
{
    struct Case {
        const char* root;
        const wchar_t* description;
    };
    const Case cases[] = {
        {"<HorizontalLayout tooltip=\"Words\"/>", L"Words"},
        {"<HorizontalLayout tooltip=\"  two lines\r\n  of words \"/>", L"two lines of words"},
        {"<HorizontalLayout tooltip=\"\"/>", L""},
        {"<HorizontalLayout><Label tooltip=\"a child's\"/></HorizontalLayout>", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        Built w(std::string("<Window size=\"20,20\">") + c.root + "</Window>");
        ASSERT_NE(w.manager.GetRoot(), nullptr);
        EXPECT_EQ(AccessibleDescriptionOf(w.manager.GetRoot()), c.description);
    }
    EXPECT_EQ(AccessibleDescriptionOf(nullptr), L"");
    // The main window's picture, which holds the welcome and finish pages' only message.
    Built main({{"MainFrameWindow.xml", Bytes(shipped::kMainFrameWindowXml)}, {"Font.xml", Bytes(shipped::kFontXml)}});
    ASSERT_NE(main.manager.GetRoot(), nullptr);
    EXPECT_EQ(AccessibleDescriptionOf(main.manager.GetRoot()), L"感谢您的使用，我们下次再见");
}

// A text laid out with indents and line breaks, as the offer's notice is, is read as written.
TEST(AccessibleTree, ATextIsReadWithoutItsLayout)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* spoken;
    };
    const Case cases[] = {
        {L"", L""},
        {L"Plain", L"Plain"},
        {L"    【温馨提示】\r\n  会员到期前\n\n  均可使用", L"【温馨提示】会员到期前均可使用"},
        {L"  two words  \r\n  on two lines ", L"two words on two lines"},
        {L"\u3000中文\u3000\r\nand more", L"中文and more"},
        {L"\r\n \r\n", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(AccessibleText(c.text), std::wstring(c.spoken));
}

TEST(AccessibleTree, AProgressValueIsItsShareOfTheRange)
{
    struct Case {
        int min, max, value;
        const wchar_t* expected;
    };
    // The share is counted from the minimum and cut to a whole percent: 15 in 10..20 is 5 of 10,
    // so 50%, and 1 in 0..3 is 33%.
    const Case cases[] = {
        {0, 100, 0, L"0%"},   {0, 100, 20, L"20%"}, {0, 100, 100, L"100%"}, {0, 200, 50, L"25%"},
        {10, 20, 15, L"50%"}, {0, 3, 1, L"33%"},    {5, 5, 5, L"0%"},  // an empty range counts as one wide
    };
    for (const Case& c : cases) {
        CProgressUI bar;
        bar.SetMaxValue(c.max);
        bar.SetMinValue(c.min);
        bar.SetValue(c.value);
        EXPECT_EQ(AccessibleValueOf(&bar), c.expected) << c.min << ".." << c.max << " at " << c.value;
    }
}

TEST(AccessibleTree, AValueChangeIsAnnouncedOnce)
{
    Built w(kWindow);
    CProgressUI* bar = static_cast<CProgressUI*>(w.manager.FindControl(L"bar"));
    // The bar starts at 20 from the layout, so 45 and 46 are changes and the repeated 45 is not:
    // three calls, two events. The bar's page is hidden, which does not silence it.
    bar->SetValue(45);
    bar->SetValue(45);
    bar->SetValue(46);
    ASSERT_EQ(w.host.accessibleEvents.size(), 2u);
    EXPECT_EQ(w.host.accessibleEvents[0], std::make_pair(UIACCEVENT_VALUECHANGE, static_cast<CControlUI*>(bar)));
}

}  // namespace
