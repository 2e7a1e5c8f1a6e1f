// Fuzz target for the layout reader: any bytes as a layout; what it reads must read back the same.
#include "toolkit/core/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Parses the input, writes the resulting tree out as markup, parses that again and compares the
// two trees. Any broken expectation calls abort, which the fuzzer reports as a crash. Markup from
// Write that the reader refuses counts as a failure too, so Escape has to cover what would end a
// text or a quoted value early.
void Escape(std::string& out, const std::string& s)
{
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
}

void Write(std::string& out, const XmlElement& e, size_t depth)
{
    // The root is depth 0, so a parsed tree may have at most kXmlMaxDepth levels.
    if (depth >= kXmlMaxDepth) std::abort();
    out += "<" + e.name;
    for (const XmlAttribute& a : e.attributes) {
        out += " " + a.name + "=\"";
        Escape(out, a.value);
        out += "\"";
    }
    out += ">";
    Escape(out, e.text);
    for (const XmlElement& child : e.children) Write(out, child, depth + 1);
    out += "</" + e.name + ">";
}

bool Same(const XmlElement& a, const XmlElement& b)
{
    // Counts are compared first because the loops below index b by a's sizes.
    if (a.name != b.name || a.text != b.text || a.attributes.size() != b.attributes.size() ||
        a.children.size() != b.children.size()) {
        return false;
    }
    for (size_t i = 0; i < a.attributes.size(); ++i) {
        if (a.attributes[i].name != b.attributes[i].name || a.attributes[i].value != b.attributes[i].value)
            return false;
    }
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!Same(a.children[i], b.children[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XmlElement root;
    const XmlParseResult result = ParseXml(data, size, root);
    if (!result.ok) {
        // A refused input must give a message, an offset no greater than size, and a root without
        // a name.
        if (result.message.empty() || result.offset > size || !root.name.empty()) std::abort();
        return 0;
    }
    std::string again;
    Write(again, root, 0);
    XmlElement reread;
    if (!ParseXml(reinterpret_cast<const uint8_t*>(again.data()), again.size(), reread).ok) std::abort();
    if (!Same(root, reread)) std::abort();
    return 0;
}
