// The layout reader: documents it must read, and documents it must refuse with a message and place.
#include "toolkit/core/XmlReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands in-memory documents to ParseXml and checks the whole outcome. Readable documents are
// turned back into one line of text by Dump and compared with the expected picture; refused ones
// are compared by message and byte offset. The root element belongs to the test and is filled in
// by the parser, so each row uses its own. Nested builds inputs on both sides of kXmlMaxDepth.
XmlParseResult Parse(const std::string& text, XmlElement& root)
{
    return ParseXml(reinterpret_cast<const uint8_t*>(text.data()), text.size(), root);
}

// A compact picture of a tree: name{attr=value;...}[text](child)(child)...
std::string Dump(const XmlElement& e)
{
    std::string out = e.name + "{";
    for (size_t i = 0; i < e.attributes.size(); ++i) {
        // The separator goes only between attributes, so an element without any shows as "{}".
        if (i) out += ";";
        out += e.attributes[i].name + "=" + e.attributes[i].value;
    }
    out += "}";
    // Brackets appear only for non-empty text, which is how the expected "Text{}" proves that
    // whitespace alone was dropped.
    if (!e.text.empty()) out += "[" + e.text + "]";
    // Children follow in stored order, each in its own parentheses, so both nesting and sibling
    // order show in the picture.
    for (const XmlElement& child : e.children) out += "(" + Dump(child) + ")";
    return out;
}

// Nested(2) gives "<a><a></a></a>". An opening tag is three bytes long, so the tag at level n + 1
// starts at offset 3 * n; the depth row of the refusal test relies on that.
std::string Nested(size_t depth)
{
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += "<a>";
    for (size_t i = 0; i < depth; ++i) s += "</a>";
    return s;
}

// References are decoded once, so "&amp;amp;" becomes "&amp;" and not "&", while unknown ones and
// bare ampersands stay as written. Repeated attributes are both kept, in document order.
TEST(XmlReaderTest, ReadsTheLayoutDialect)
{
    struct Case {
        const char* what;
        std::string input;
        // Empty means that only the success of the parse is checked, as for the deepest nesting,
        // whose picture would be long and say little.
        std::string tree;
    };
    const Case cases[] = {
        {"empty element", "<Window/>", "Window{}"},
        {"declaration, comments, byte-order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- skin -->\n<Window size=\"730,500\"></Window>\n<!-- end -->\n",
         "Window{size=730,500}"},
        {"the same without the mark",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- skin -->\n<Window size=\"730,500\"></Window>\n<!-- end -->\n",
         "Window{size=730,500}"},
        {"attributes in document order, blanks around =",
         "<Label name = \"a\" text=\"b\"\n\tpos  =\t\"1,2,3,4\" name=\"again\" />",
         "Label{name=a;text=b;pos=1,2,3,4;name=again}"},
        {"no blank needed between attributes", "<a x=\"1\"y=\"2\"/>", "a{x=1;y=2}"},
        {"the five references and other ampersands",
         "<a v=\"&amp;|&apos;|&lt;|&gt;|&quot;|&amp;amp;|&nbsp;|&#65;|&|a&b\"/>",
         "a{v=&|'|<|>|\"|&amp;|&nbsp;|&#65;|&|a&b}"},
        {"single quotes are ordinary characters", "<Button normalimage=\"file='a.png' source='0,0,1,1'\"/>",
         "Button{normalimage=file='a.png' source='0,0,1,1'}"},
        {"line breaks and leading blanks kept inside values", "<Text text=\"   first\r\n   second\n\tthird  \"/>",
         "Text{text=   first\r\n   second\n\tthird  }"},
        {"empty value", "<a v=\"\"/>", "a{v=}"},
        {"angle brackets inside values", "<a v=\"<b>x</b>\"/>", "a{v=<b>x</b>}"},
        {"non-ASCII text passes through", "<a v=\"\xE5\x8D\xB8\xE8\xBD\xBD\"/>", "a{v=\xE5\x8D\xB8\xE8\xBD\xBD}"},
        {"children separated by whitespace and comments",
         "<Window>\n  <VerticalLayout>\n    <Label/>\n    <!-- a comment -->\n    <Button name=\"ok\"></Button>\n  </VerticalLayout>\n</Window>",
         "Window{}(VerticalLayout{}(Label{})(Button{name=ok}))"},
        {"text before the children", "<Text>hello &lt;world&gt;<b/> </Text>", "Text{}[hello <world>](b{})"},
        {"whitespace-only text is no text", "<Text>  \r\n </Text>", "Text{}"},
        {"names of letters, digits, _ and :", "<ns:Item_2 x_y:z3=\"1\"></ns:Item_2>", "ns:Item_2{x_y:z3=1}"},
        {"names kept as written", "<WINDOW><label/></WINDOW>", "WINDOW{}(label{})"},
        {"blank before the end tag's >", "<a></a  >", "a{}"},
        {"a comment ends at the first ->", "<!- short -><a/>", "a{}"},
        {"declaration skipped without checks", "<?anything at all <a/> ?><a/>", "a{}"},
        {"deepest nesting allowed", Nested(kXmlMaxDepth), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlElement root;
        const XmlParseResult result = Parse(c.input, root);
        // Stops the whole test at the first document that is refused, since its tree would mean
        // nothing; the trace above names the row.
        ASSERT_TRUE(result.ok) << result.message << " at " << result.offset;
        EXPECT_TRUE(result.message.empty());
        if (!c.tree.empty()) {
            EXPECT_EQ(Dump(root), c.tree);
        }
    }
}

// Offsets count bytes from the start of the input, a byte-order mark included, so a lone mark
// fails at 3. Unterminated constructs are reported where they open, an unmatched closing tag at
// its "<", and an unexpected end at the input's length: "<a" gives 2.
TEST(XmlReaderTest, RefusesAnyFaultWithMessageAndOffset)
{
    struct Case {
        // A std::string and not a literal, so that rows can be generated, such as the over-deep
        // one and the run of 100000 "<".
        std::string input;
        const char* message;
        size_t offset;
    };
    const Case cases[] = {
        {"", "Expected start tag", 0},
        {"  \r\n", "Expected start tag", 4},
        {"\xEF\xBB\xBF", "Expected start tag", 3},
        {"Window", "Expected start tag", 0},
        {"\xEF\xBB\xBFx<a/>", "Expected start tag", 3},
        {"<!-- only a comment -->", "Expected start tag", 23},
        {"<?xml version=\"1.0\"", "Unterminated declaration", 0},
        {"<a/><!-- open", "Unterminated comment", 4},
        {"<!-- a->b --><a/>", "Expected start tag", 8},
        {"< a/>", "Expected element name", 1},
        {"<a><>x</></a>", "Expected element name", 4},
        {"<a/><b/>", "Unexpected content after root element", 4},
        {"<a/>text", "Unexpected content after root element", 4},
        {"<a", "Unexpected end of file", 2},
        {"<a x=\"1\"", "Unexpected end of file", 8},
        {"<a>", "Unexpected end of file", 3},
        {"<a>text", "Unexpected end of file", 7},
        {"<a><b/>", "Unexpected end of file", 7},
        {"<a \"x\"/>", "Expected attribute name", 3},
        {"<a x/>", "Expected '=' after attribute name", 4},
        {"<a x y=\"1\"/>", "Expected '=' after attribute name", 5},
        {"<a x=1/>", "Expected attribute value", 5},
        {"<a x='1'/>", "Expected attribute value", 5},
        {"<a x=", "Expected attribute value", 5},
        {"<a x=\"1/>", "Unterminated attribute value", 5},
        {"<a / >", "Expected '>'", 4},
        {"<a></a", "Expected '>'", 6},
        {"<a></a x>", "Expected '>'", 7},
        {"<a></b>", "Unmatched closing tag", 3},
        {"<a></A>", "Unmatched closing tag", 3},
        {"<a></ab>", "Unmatched closing tag", 3},
        {"<a><b></a></b>", "Unmatched closing tag", 6},
        {"<a><b/>text</a>", "Expected start tag", 7},
        {"<a><b/><c/>x<d/></a>", "Expected start tag", 11},
        {Nested(kXmlMaxDepth + 1), "Too deeply nested", 3 * kXmlMaxDepth},
        {std::string(100000, '<'), "Expected element name", 1},
    };
    for (const Case& c : cases) {
        // Cut to 60 bytes so that the generated rows don't flood the failure output.
        SCOPED_TRACE(c.input.substr(0, 60));
        XmlElement root;
        // The root starts with a name and a child so that the checks below can fail: a refused
        // parse must clear what the caller passed in, and with an empty root that would go
        // unnoticed.
        root.name = "stale";
        root.children.emplace_back();
        const XmlParseResult result = Parse(c.input, root);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.offset, c.offset);
        EXPECT_TRUE(root.name.empty());
        EXPECT_TRUE(root.children.empty());
    }
}

// The 200000 tags are never closed, so the input has a second fault at its end. Expecting the
// depth message means the reader must stop at the limit, not read on to the end; one that recursed
// for each level could run out of stack first.
TEST(XmlReaderTest, AHostileDepthIsRefusedNotOverflowed)
{
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    XmlElement root;
    const XmlParseResult result = Parse(deep, root);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Too deeply nested");
}

// A null pointer is allowed when the size is 0 and gives the same message as the empty string in
// the table above.
TEST(XmlReaderTest, NullBytesReadAsEmptyDocument)
{
    XmlElement root;
    const XmlParseResult result = ParseXml(nullptr, 0, root);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Expected start tag");
}

}  // namespace
