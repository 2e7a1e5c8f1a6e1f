// A strict recursive-descent reader: any fault makes the whole layout file unusable.
#include "toolkit/core/XmlReader.h"

#include <cstring>
#include <string_view>

namespace {

// Parses a layout file held in memory into a tree of elements by recursive descent. ParseXml
// builds a Reader, whose Run skips leading markup, parses the root element and then insists that
// nothing but whitespace and markup follows. The parsing methods advance one shared position,
// m_pos, and each expects it to stand at the construct it reads. The first fault is recorded in
// m_result, and a false return carries it up through the levels of recursion without a later step
// overwriting it.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character outside this set, such as '-' or '.', ends a name, so a-b="1" is refused for want of
// '=' after a.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
}

// Holds the input by pointer without copying it, so the bytes must outlive the reader. Good for
// one Run, since the position is not reset.
class Reader {
public:
    Reader(const char* data, size_t size) : m_p(data), m_n(size) {}

    XmlParseResult Run(XmlElement& root)
    {
        // 1. A byte-order mark is skipped.
        if (m_n >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0) m_pos = 3;
        // 2. Before the root: whitespace, declarations and comments only.
        if (!SkipMisc()) return m_result;
        if (m_pos >= m_n || m_p[m_pos] != '<') return Fail("Expected start tag");
        if (!ParseElement(root, 0)) return m_result;
        // 3. After the root: the same, up to the end.
        if (!SkipMisc()) return m_result;
        if (m_pos < m_n) return Fail("Unexpected content after root element");
        m_result.ok = true;
        return m_result;
    }

private:
    XmlParseResult Fail(const char* message) { return Fail(message, m_pos); }
    XmlParseResult Fail(const char* message, size_t offset)
    {
        m_result.ok = false;
        m_result.message = message;
        m_result.offset = offset;
        return m_result;
    }

    bool StartsWith(const char* s) const
    {
        const size_t len = std::strlen(s);
        // The subtraction cannot wrap because m_pos never passes m_n.
        return m_n - m_pos >= len && std::memcmp(m_p + m_pos, s, len) == 0;
    }

    void SkipSpace()
    {
        while (m_pos < m_n && IsSpace(m_p[m_pos])) ++m_pos;
    }

    // Skips "<?...?>" or "<!...->" at the current position; false (with the fault recorded)
    // when it is not closed.
    bool SkipMarkup()
    {
        const bool declaration = m_p[m_pos + 1] == '?';
        const std::string_view rest(m_p + m_pos + 2, m_n - m_pos - 2);
        const size_t close = rest.find(declaration ? "?>" : "->");
        if (close == std::string_view::npos) {
            Fail(declaration ? "Unterminated declaration" : "Unterminated comment");
            return false;
        }
        // Opening and closing marks are two characters each: for "<?xml?>" close is 3 and the
        // position moves on by 7.
        m_pos += 2 + close + 2;
        return true;
    }

    // Whitespace, declarations and comments, as they may stand outside the root or between children.
    bool SkipMisc()
    {
        for (;;) {
            SkipSpace();
            if (StartsWith("<?") || StartsWith("<!")) {
                if (!SkipMarkup()) return false;
                continue;
            }
            return true;
        }
    }

    std::string_view ReadName()
    {
        const size_t start = m_pos;
        while (m_pos < m_n && IsNameChar(m_p[m_pos])) ++m_pos;
        return std::string_view(m_p + start, m_pos - start);
    }

    // Appends raw text to out, replacing the five predefined references; any other "&" stays.
    static void AppendDecoded(std::string& out, std::string_view raw)
    {
        static const struct {
            std::string_view reference;
            char replacement;
        } kReferences[] = {{"&amp;", '&'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
        out.reserve(out.size() + raw.size());
        size_t i = 0;
        // One pass over the raw text, so a replacement is not decoded again: "&amp;lt;" gives
        // "&lt;", not "<".
        while (i < raw.size()) {
            const size_t amp = raw.find('&', i);
            if (amp == std::string_view::npos) {
                out.append(raw.substr(i));
                break;
            }
            out.append(raw.substr(i, amp - i));
            i = amp;
            bool replaced = false;
            for (const auto& r : kReferences) {
                if (raw.substr(i, r.reference.size()) == r.reference) {
                    out.push_back(r.replacement);
                    i += r.reference.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                out.push_back('&');
                ++i;
            }
        }
    }

    // On true, m_pos is within the input at '/' or '>', which ParseElement reads without a bounds
    // check. Attributes need no space between them, and a repeated name is stored again rather
    // than refused.
    bool ParseAttributes(XmlElement& element)
    {
        for (;;) {
            SkipSpace();
            if (m_pos >= m_n) {
                Fail("Unexpected end of file");
                return false;
            }
            const char c = m_p[m_pos];
            if (c == '/' || c == '>') return true;
            XmlAttribute attribute;
            attribute.name = std::string(ReadName());
            if (attribute.name.empty()) {
                Fail("Expected attribute name");
                return false;
            }
            SkipSpace();
            if (m_pos >= m_n || m_p[m_pos] != '=') {
                Fail("Expected '=' after attribute name");
                return false;
            }
            ++m_pos;
            SkipSpace();
            if (m_pos >= m_n || m_p[m_pos] != '"') {
                Fail("Expected attribute value");
                return false;
            }
            const size_t valueStart = ++m_pos;
            // The value runs to the next double quote, so a quote inside it has to be written as
            // &quot; while '<' and line breaks are taken as they are.
            const void* quote = std::memchr(m_p + valueStart, '"', m_n - valueStart);
            if (!quote) {
                // Points at the opening quote, as the end of the input would not show which value
                // was left open.
                Fail("Unterminated attribute value", valueStart - 1);
                return false;
            }
            const size_t valueEnd = size_t(static_cast<const char*>(quote) - m_p);
            AppendDecoded(attribute.value, std::string_view(m_p + valueStart, valueEnd - valueStart));
            m_pos = valueEnd + 1;
            element.attributes.push_back(std::move(attribute));
        }
    }

    // At "<" of a start tag.
    bool ParseElement(XmlElement& element, size_t depth)
    {
        // The root has depth 0, so 256 levels are accepted and the 257th is refused.
        if (depth >= kXmlMaxDepth) {
            Fail("Too deeply nested");
            return false;
        }
        ++m_pos;
        // A view into the input, so it stays valid through the recursion and can be compared with
        // the end tag.
        const std::string_view name = ReadName();
        if (name.empty()) {
            Fail("Expected element name");
            return false;
        }
        element.name = std::string(name);
        if (!ParseAttributes(element)) return false;
        if (m_p[m_pos] == '/') {
            ++m_pos;
            if (m_pos >= m_n || m_p[m_pos] != '>') {
                Fail("Expected '>'");
                return false;
            }
            ++m_pos;
            return true;
        }
        ++m_pos;  // '>'

        // 1. Optional text directly after the start tag.
        const size_t textStart = m_pos;
        // The text ends at the first '<' of any kind; later text, after a child or comment, is
        // refused below with "Expected start tag".
        const void* lt = std::memchr(m_p + m_pos, '<', m_n - m_pos);
        if (!lt) {
            Fail("Unexpected end of file", m_n);
            return false;
        }
        m_pos = size_t(static_cast<const char*>(lt) - m_p);
        const std::string_view text(m_p + textStart, m_pos - textStart);
        bool blank = true;
        for (char c : text) blank = blank && IsSpace(c);
        if (!blank) AppendDecoded(element.text, text);

        // 2. Children (and comments) separated by whitespace, then the end tag.
        for (;;) {
            if (!SkipMisc()) return false;
            if (m_pos >= m_n) {
                Fail("Unexpected end of file");
                return false;
            }
            if (m_p[m_pos] != '<') {
                Fail("Expected start tag");
                return false;
            }
            if (StartsWith("</")) break;
            // The child is filled in place. The reference holds during the recursion because
            // deeper calls add only to the child's own list.
            element.children.emplace_back();
            if (!ParseElement(element.children.back(), depth + 1)) return false;
        }
        const size_t closeStart = m_pos;
        m_pos += 2;
        // The end tag must match the start tag exactly, letter case included.
        if (ReadName() != name) {
            Fail("Unmatched closing tag", closeStart);
            return false;
        }
        SkipSpace();
        if (m_pos >= m_n || m_p[m_pos] != '>') {
            Fail("Expected '>'");
            return false;
        }
        ++m_pos;
        return true;
    }

    const char* m_p;
    size_t m_n;
    size_t m_pos = 0;
    XmlParseResult m_result;
};

}  // namespace

XmlParseResult ParseXml(const uint8_t* data, size_t size, XmlElement& root)
{
    root = XmlElement();
    if (!data) size = 0;
    // Keeps the reader from holding a null pointer. With size 0 the byte is not read, and the
    // parse fails with "Expected start tag".
    static const char kEmpty = 0;
    Reader reader(data ? reinterpret_cast<const char*>(data) : &kEmpty, size);
    XmlElement parsed;
    XmlParseResult result = reader.Run(parsed);
    // Parsed separately and moved only on success, so a half-built tree never reaches root.
    if (result.ok) root = std::move(parsed);
    return result;
}
