// Building trees from layouts: document order, attributes in order, includes, fonts, skipped
// elements, the callback, window attributes and failures.
#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CHorizontalLayoutUI.h"
#include "toolkit/core/CLabelUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CResourceManagerUI.h"
#include "toolkit/core/CProgressUI.h"
#include "tests/toolkit/core/SkinFixture.h"
#include "tools/skin-kit/ZipWriter.h"
#include "base/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// Remembers each element name it is asked for; answers "Custom" with a row.
class RecordingCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const wchar_t* pstrClass) override
    {
        asked.push_back(pstrClass);
        // The caller takes over the row: tests free it by deleting the root of the tree. A null
        // answer leaves the element unknown, and the builder skips it with its descendants.
        if (std::wstring(pstrClass) == L"Custom") return new CHorizontalLayoutUI;
        return nullptr;
    }
    // Kept in the order of the calls, repeats included, so a test can compare the whole list.
    std::vector<std::wstring> asked;
};

// Writes a tree as one string, depth first: a leaf gives its name, a container its name and its
// children in brackets. A row r with a label a and an empty row c gives "r[a,c[]]", so an empty
// container still differs from a leaf.
std::wstring Names(CControlUI* control)
{
    std::wstring out = control->GetName();
    if (CContainerUI* c = control->AsContainer()) {
        out += L"[";
        for (int i = 0; i < c->GetCount(); ++i) out += (i ? L"," : L"") + Names(c->GetItemAt(i));
        out += L"]";
    }
    return out;
}

}  // namespace

// Compares the shape of each built tree, as Names writes it, or expects Create to return null. An
// unknown element costs only its own subtree, while text that is not well-formed costs the whole
// layout.
TEST(CDialogBuilder, TreesFromLayouts)
{
    struct Case {
        const char* name;
        std::string xml;
        const wchar_t* expectedTree;  // null: Create fails
    } cases[] = {
        {"document order",
         "<Window><HorizontalLayout name=\"r\"><Label name=\"a\"/><Button name=\"b\"/>"
         "<VerticalLayout name=\"c\"><Control name=\"d\"/></VerticalLayout></HorizontalLayout></Window>",
         L"r[a,b,c[d]]"},
        {"element names without regard to case",
         "<Window><horizontallayout name=\"r\"><LABEL name=\"a\"/>"
         "<bUtToN name=\"b\"/></horizontallayout></Window>",
         L"r[a,b]"},
        {"unknown element skipped with its descendants",
         "<Window><HorizontalLayout name=\"r\"><Mystery name=\"m\"><Label name=\"hidden\"/></Mystery>"
         "<Label name=\"a\"/></HorizontalLayout></Window>",
         L"r[a]"},
        {"custom element from the callback",
         "<Window><HorizontalLayout name=\"r\"><Custom name=\"c\"><Label name=\"x\"/>"
         "</Custom></HorizontalLayout></Window>",
         L"r[c[x]]"},
        {"the first control under the root is the result",
         "<Window><Font id=\"0\" name=\"A\"/><VerticalLayout name=\"first\"/><VerticalLayout name=\"second\"/></Window>",
         L"first[]"},
        {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><Window><Label name=\"a\"/></Window>", L"a"},
        {"no control", "<Window><Font id=\"1\" name=\"A\"/></Window>", nullptr},
        {"only unknown elements", "<Window><Mystery/></Window>", nullptr},
        {"not well-formed", "<Window><Label name=\"a\"></Window>", nullptr},
        {"unquoted attribute", "<Window><Label name=a/></Window>", nullptr},
        {"empty", "", nullptr},
    };
    for (const Case& c : cases) {
        ScopedSkin skin({{"layout.xml", Bytes(c.xml)}});
        CPaintManagerUI manager;
        RecordingCallback callback;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"layout.xml", nullptr, &callback, &manager, nullptr);
        if (c.expectedTree == nullptr) {
            EXPECT_EQ(root, nullptr) << c.name;
            continue;
        }
        // Names reads through the pointer, so a null root must end the test here; the message
        // gives the builder's own reason.
        ASSERT_NE(root, nullptr) << c.name << ": " << builder.GetLastError();
        EXPECT_EQ(Names(root), c.expectedTree) << c.name;
        // This root was never attached to a manager, so the test frees it, and its children with
        // it. Tests that call AttachDialog do not delete the root afterwards.
        delete root;
    }
}

// The builder makes the layout and the label itself without asking. Mystery is asked for and
// refused, so Inner inside it is passed over without a question, and the walk goes on to Custom.
TEST(CDialogBuilder, CallbackIsAskedOnlyForUnknownElements)
{
    ScopedSkin skin({{"layout.xml", Bytes("<Window><HorizontalLayout><Mystery><Inner/></Mystery><Label/><Custom/>"
                                          "</HorizontalLayout></Window>")}});
    CPaintManagerUI manager;
    RecordingCallback callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"layout.xml", nullptr, &callback, &manager, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Mystery", L"Custom"}));
    delete root;
}

// Attributes act as a sequence of setter calls, so a repeated one overrides the earlier. The
// parser therefore has to let repeated attributes through, which strict XML forbids.
TEST(CDialogBuilder, AttributesApplyInDocumentOrderAndTheLaterWins)
{
    ScopedSkin skin(
        {{"layout.xml",
          Bytes("<Window><HorizontalLayout><Label name=\"a\" text=\"one\" textcolor=\"#FF000001\" "
                "text=\"two\" font=\"3\" font=\"-1\" mystery=\"kept\"/>"
                "<Slider name=\"s\" value=\"150\" max=\"200\"/><Slider name=\"t\" max=\"200\" value=\"150\"/>"
                "<Label name=\"old\" name=\"new\"/></HorizontalLayout></Window>")}});
    CPaintManagerUI manager;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"layout.xml", nullptr, nullptr, &manager, nullptr);
    ASSERT_NE(root, nullptr) << builder.GetLastError();
    // The lookups below go through the manager, so the tree is attached first.
    manager.AttachDialog(root);
    auto* a = static_cast<CLabelUI*>(manager.FindControl(L"a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetText(), L"two");
    EXPECT_EQ(a->GetFont(), -1);
    EXPECT_EQ(a->GetTextColor().argb, 0xFF000001u);
    // An attribute the label does not know is kept under its name, not dropped. The null check
    // comes first because a std::wstring cannot be made from a null pointer.
    ASSERT_NE(a->GetCustomAttribute(L"mystery"), nullptr);
    EXPECT_EQ(std::wstring(a->GetCustomAttribute(L"mystery")), L"kept");
    // The value is clamped to the range in force when it is applied.
    EXPECT_EQ(static_cast<CProgressUI*>(manager.FindControl(L"s"))->GetValue(), 100);
    // Both sliders end with a maximum of 200. In "s" the 150 came while the limit was still 100
    // and was cut to it, and the later maximum does not bring it back; "t" had its limit first.
    EXPECT_EQ(static_cast<CProgressUI*>(manager.FindControl(L"t"))->GetValue(), 150);
    // The control is found only under the last name it was given.
    EXPECT_EQ(manager.FindControl(L"old"), nullptr);
    EXPECT_NE(manager.FindControl(L"new"), nullptr);
}

// The controls of an included file take the place of the Include element with no wrapper around
// them: b and c land between a and d. A missing file is passed over and the build still succeeds.
// The part is found although the archive spells its name in capitals, and its Custom element goes
// to the same callback.
TEST(CDialogBuilder, IncludesJoinTheParentAtTheirPlace)
{
    ScopedSkin skin({{"main.xml", Bytes("<Window><HorizontalLayout name=\"r\"><Label name=\"a\"/>"
                                        "<Include source=\"part.xml\"/><Label name=\"d\"/>"
                                        "<Include source=\"missing.xml\"/></HorizontalLayout></Window>")},
                     {"PART.XML", Bytes("<Window><Font id=\"4\" name=\"Inc\" size=\"9\"/><Label name=\"b\"/>"
                                        "<Custom name=\"c\"/></Window>")}});
    CPaintManagerUI manager;
    RecordingCallback callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"main.xml", nullptr, &callback, &manager, nullptr);
    ASSERT_NE(root, nullptr) << builder.GetLastError();
    EXPECT_EQ(Names(root), L"r[a,b,c[],d]");
    // Font 4 is declared only in the included file, so this shows that its fonts reach the same
    // manager.
    EXPECT_EQ(manager.GetFont(4).sFontName, L"Inc");
    EXPECT_EQ(manager.GetFont(4).iSize, 9);
    delete root;
}

// An include that would reopen a file still being read, or go too deep, is left out. What follows
// it is still built, and Create succeeds.
TEST(CDialogBuilder, IncludeCyclesAndDeepIncludesAreSkipped)
{
    // A chain of files, each naming the next: the first 16 includes are read, the 17th is not.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chain = {
        {"f0.xml", Bytes("<Window><VerticalLayout name=\"v\"><Label name=\"l0\"/><Include source=\"f1.xml\"/>"
                         "<Label name=\"end\"/></VerticalLayout></Window>")}};
    std::wstring chained = L"v[l0";
    // The archive holds files up to f19, so the chain stops at f16 because of the depth limit and
    // not because f17 is missing. The expected string grows along with the files: l0, then l1 to
    // l16.
    for (int i = 1; i < 20; ++i) {
        chain.push_back({"f" + std::to_string(i) + ".xml",
                         Bytes("<Window><Label name=\"l" + std::to_string(i) + "\"/><Include source=\"f" +
                               std::to_string(i + 1) + ".xml\"/></Window>")});
        if (i <= 16) chained += L",l" + std::to_wstring(i);
    }
    // The label "end" follows the Include in f0, so it shows that the outermost file is read to
    // its end after the chain was cut.
    chained += L",end]";
    // What counts is which files are open, not which were ever read. With a and b, reading goes x,
    // then bb from b, skips the include of the open a, then bc, and back in a reaches y. The first
    // p.xml is closed before the second include, so it is read twice.
    struct Case {
        const char* name;
        // The first file is the one passed to Create; the others are reached through includes.
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        // The last row points into `chained`, so that string must not change once the table is
        // made.
        const wchar_t* expectedTree;
    } cases[] = {
        {"a file that includes itself, named in other letters",
         {{"self.xml", Bytes("<Window><HorizontalLayout name=\"r\"><Label name=\"a\"/><Include source=\"SELF.XML\"/>"
                             "<Label name=\"b\"/></HorizontalLayout></Window>")}},
         L"r[a,b]"},
        {"two files that include each other",
         {{"a.xml", Bytes("<Window><HorizontalLayout name=\"r\"><Label name=\"x\"/><Include source=\"b.xml\"/>"
                          "<Label name=\"y\"/></HorizontalLayout></Window>")},
          {"b.xml", Bytes("<Window><Label name=\"bb\"/><Include source=\"a.xml\"/>"
                          "<Label name=\"bc\"/></Window>")}},
         L"r[x,bb,bc,y]"},
        {"the same file twice side by side is no cycle",
         {{"main.xml",
           Bytes("<Window><HorizontalLayout name=\"r\"><Include source=\"p.xml\"/><Include source=\"p.xml\"/>"
                 "</HorizontalLayout></Window>")},
          {"p.xml", Bytes("<Window><Label name=\"p\"/></Window>")}},
         L"r[p,p]"},
        {"a chain deeper than 16 includes", chain, chained.c_str()},
    };
    for (const Case& c : cases) {
        ScopedSkin skin(c.files);
        CPaintManagerUI manager;
        CDialogBuilder builder;
        const std::wstring first = Utf8ToWide(c.files.front().first);
        CControlUI* root = builder.Create(first.c_str(), nullptr, nullptr, &manager, nullptr);
        ASSERT_NE(root, nullptr) << c.name << ": " << builder.GetLastError();
        EXPECT_EQ(Names(root), c.expectedTree) << c.name;
        delete root;
    }
}

TEST(CDialogBuilder, ControlsWithoutAPlaceLiveAsLongAsTheirWindow)
{
    // The callback keeps what it creates, as the main frame keeps its panes; a second top-level
    // control, or one an included file yields with nowhere to go, must not be deleted under it.
    class KeepingCallback : public IDialogBuilderCallback {
    public:
        // Answers each element it is asked for with a row named after the element. The vector
        // holds plain pointers and frees nothing; the test reads through them after Create has
        // returned.
        CControlUI* CreateControl(const wchar_t* pstrClass) override
        {
            created.push_back(new CHorizontalLayoutUI);
            created.back()->SetName(pstrClass);
            return created.back();
        }
        std::vector<CControlUI*> created;
    };
    // Two ways to have no place: Pane comes after the label that is already the result, and Inner
    // comes from an include directly under Window, where no container can take it in.
    ScopedSkin skin({{"main.xml", Bytes("<Window><Label name=\"a\"/><Pane/><Include source=\"part.xml\"/></Window>")},
                     {"part.xml", Bytes("<Window><Inner/></Window>")}});
    CPaintManagerUI manager;
    KeepingCallback callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"main.xml", nullptr, &callback, &manager, nullptr);
    ASSERT_NE(root, nullptr);
    manager.AttachDialog(root);
    ASSERT_EQ(callback.created.size(), 2u);
    EXPECT_EQ(callback.created[0]->GetName(), L"Pane");
    EXPECT_EQ(callback.created[1]->GetName(), L"Inner");
    // Pane stayed outside the tree: it has no parent, yet it must be alive.
    EXPECT_EQ(callback.created[0]->GetParent(), nullptr);
    // Adding a child writes into the row, which would touch freed memory had the builder or
    // AttachDialog deleted it.
    static_cast<CContainerUI*>(callback.created[0])->Add(new CLabelUI);
    EXPECT_EQ(manager.GetRoot(), root);
}

// Declares fonts in a layout, then asks the manager for one id. A flag is set only by the word
// "true", in any letter case. A font with a negative id, without an id or without a name is not
// stored, and an id with no font gives the default one.
TEST(CDialogBuilder, Fonts)
{
    // Rows with an ignored font also declare a default font D, so that the lookup has a known
    // answer. The row without an id asks for 0 and still gets D at size 13, which shows that a
    // missing id is not read as 0.
    struct Case {
        const char* name;
        std::string fonts;
        int id;
        TFontInfoUI expected;
    } cases[] = {
        {"all attributes",
         "<Font id=\"1\" name=\"A\" size=\"14\" bold=\"TRUE\" underline=\"True\" italic=\"true\"/>",
         1,
         {L"A", 14, true, true, true}},
        {"size defaults to 12", "<Font id=\"2\" name=\"B\"/>", 2, {L"B", 12, false, false, false}},
        {"flags other than true",
         "<Font id=\"2\" name=\"B\" bold=\"yes\" underline=\"1\"/>",
         2,
         {L"B", 12, false, false, false}},
        {"a later id replaces",
         "<Font id=\"3\" name=\"Old\" size=\"9\"/><Font id=\"3\" name=\"New\" size=\"11\"/>",
         3,
         {L"New", 11, false, false, false}},
        {"negative id ignored: the default answers",
         "<Font id=\"0\" name=\"D\" default=\"true\"/><Font id=\"-1\" name=\"N\"/>",
         -1,
         {L"D", 12, false, false, false}},
        {"no id ignored",
         "<Font id=\"0\" name=\"D\" size=\"13\" default=\"TRUE\"/><Font name=\"N\"/>",
         0,
         {L"D", 13, false, false, false}},
        {"no name ignored",
         "<Font id=\"0\" name=\"D\" default=\"true\"/><Font id=\"5\" size=\"40\"/>",
         5,
         {L"D", 12, false, false, false}},
        {"unknown id gives the default",
         "<Font id=\"0\" name=\"D\" default=\"true\" bold=\"true\"/>",
         42,
         {L"D", 12, true, false, false}},
        {"attribute names in any case",
         "<Font ID=\"6\" Name=\"C\" SIZE=\"20\" Bold=\"true\"/>",
         6,
         {L"C", 20, true, false, false}},
    };
    for (const Case& c : cases) {
        // The label is there because a layout without a control does not build at all.
        ScopedSkin skin({{"layout.xml", Bytes("<Window>" + c.fonts + "<Label/></Window>")}});
        CPaintManagerUI manager;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"layout.xml", nullptr, nullptr, &manager, nullptr);
        ASSERT_NE(root, nullptr) << c.name;
        const TFontInfoUI& f = manager.GetFont(c.id);
        EXPECT_EQ(f.sFontName, c.expected.sFontName) << c.name;
        EXPECT_EQ(f.iSize, c.expected.iSize) << c.name;
        EXPECT_EQ(f.bBold, c.expected.bBold) << c.name;
        EXPECT_EQ(f.bUnderline, c.expected.bUnderline) << c.name;
        EXPECT_EQ(f.bItalic, c.expected.bItalic) << c.name;
        delete root;
    }
}

// The attributes of the Window element reach the manager only if it was given a host by Init.
// Without one it keeps its defaults: no size, an empty caption and full opacity.
TEST(CDialogBuilder, WindowAttributesOnlyWithAWindow)
{
    const std::string xml = "<Window size=\"300,200\" caption=\"1,2,3,40\" layeredopacity=\"128\"><Label/></Window>";
    ScopedSkin skin({{"layout.xml", Bytes(xml)}});
    {
        CPaintManagerUI manager;
        CDialogBuilder builder;
        // Only the manager's values matter here, so the tree is freed at once and never attached.
        delete builder.Create(L"layout.xml", nullptr, nullptr, &manager, nullptr);
        EXPECT_EQ(manager.GetInitSize(), (Size{0, 0}));
        EXPECT_EQ(manager.GetCaptionRect(), (Rect{}));
        EXPECT_EQ(manager.GetLayeredOpacity(), 255);
    }
    {
        CPaintManagerUI manager;
        TestHost host(&manager);
        // Init has to come before Create, because the window's attributes are taken while the
        // layout is being built.
        manager.Init(&host);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"layout.xml", nullptr, nullptr, &manager, nullptr);
        ASSERT_NE(root, nullptr);
        manager.AttachDialog(root);
        EXPECT_EQ(manager.GetInitSize(), (Size{300, 200}));
        // The host is asked to resize exactly once.
        EXPECT_EQ(host.resized, (std::vector<Size>{{300, 200}}));
        EXPECT_EQ(manager.GetCaptionRect(), (Rect{1, 2, 3, 40}));
        EXPECT_EQ(manager.GetLayeredOpacity(), 128);
        // Opacity and layering are separate settings: an opacity of 128 alone does not make the
        // window layered.
        EXPECT_FALSE(manager.IsLayered());
        // The root fills the window's whole size once it is attached, with no further layout call
        // from the test.
        EXPECT_EQ(root->GetPos(), (Rect{0, 0, 300, 200}));
    }
}

// A layout may be up to 4194304 bytes (4 MiB) long, that size included; one byte more, or no bytes
// at all, and Create returns null. File names match in any letter case.
TEST(CDialogBuilder, LayoutFilesFromTheArchive)
{
    // Spaces after the closing tag are valid XML, so the two padded files differ only in size and
    // the size alone decides.
    std::string big = "<Window><Label/></Window>";
    big.resize(4194305, ' ');
    std::string limit = "<Window><Label/></Window>";
    limit.resize(4194304, ' ');
    ScopedSkin skin({{"Empty.xml", {}},
                     {"Big.xml", Bytes(big)},
                     {"Limit.xml", Bytes(limit)},
                     {"couponbk.xml", Bytes("<Window><Label/></Window>")}});
    struct Case {
        const wchar_t* file;
        bool builds;
    } cases[] = {
        {L"Empty.xml", false},  {L"Big.xml", false},     {L"Limit.xml", true},
        {L"Absent.xml", false}, {L"COUPONBK.XML", true}, {L"couponbk.xml", true},
    };
    for (const Case& c : cases) {
        CPaintManagerUI manager;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(c.file, nullptr, nullptr, &manager, nullptr);
        // A narrow stream does not print wide text as characters, so the file name goes through
        // PrintToString.
        EXPECT_EQ(root != nullptr, c.builds) << testing::PrintToString(std::wstring(c.file));
        // For the rows that do not build this deletes a null pointer, which does nothing.
        delete root;
    }
}

TEST(CDialogBuilder, WithoutAnArchiveNothingBuilds)
{
    // The archive belongs to the whole process and not to one manager, so any that is still set
    // has to go first.
    CPaintManagerUI::Term();
    CPaintManagerUI manager;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(L"MainFrameWindow.xml", nullptr, nullptr, &manager, nullptr), nullptr);
}

TEST(CDialogBuilder, TheFirstArchiveStays)
{
    std::vector<uint8_t> first = WriteStoredZip({{"a.xml", Bytes("<Window><Label name=\"first\"/></Window>")}});
    std::vector<uint8_t> second = WriteStoredZip({{"a.xml", Bytes("<Window><Label name=\"second\"/></Window>")}});
    CPaintManagerUI::Term();
    EXPECT_TRUE(CPaintManagerUI::SetResourceZip(first.data(), static_cast<unsigned>(first.size())));
    EXPECT_TRUE(CPaintManagerUI::SetResourceZip(second.data(), static_cast<unsigned>(second.size())));
    CPaintManagerUI manager;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"a.xml", nullptr, nullptr, &manager, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), L"first");
    delete root;
    CPaintManagerUI::Term();
    EXPECT_EQ(CResourceManagerUI::Shared().GetResourceZip(), nullptr);
    const uint8_t junk[] = {1, 2, 3};
    EXPECT_FALSE(CPaintManagerUI::SetResourceZip(junk, sizeof junk));
}
