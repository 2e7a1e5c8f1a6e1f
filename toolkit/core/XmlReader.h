// Reader of the layout files' XML dialect: elements, double-quoted attributes, comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct XmlAttribute {
    std::string name;   // UTF-8, as written
    std::string value;  // UTF-8, references replaced, whitespace kept exactly
};

struct XmlElement {
    std::string name;                      // as written; callers compare without case
    std::vector<XmlAttribute> attributes;  // in document order
    std::string text;                      // text directly after the start tag; empty when it is only whitespace
    std::vector<XmlElement> children;
};

struct XmlParseResult {
    bool ok = false;
    std::string message;  // what was wrong, for example "Expected start tag"; empty when ok
    size_t offset = 0;    // byte offset of the fault in the input
};

// Nesting deeper than this is refused ("Too deeply nested") so hostile input cannot exhaust the stack.
constexpr size_t kXmlMaxDepth = 256;

// Reads a whole document. On any fault the result says where and root is left empty: a file
// is used entirely or not at all.
XmlParseResult ParseXml(const uint8_t* data, size_t size, XmlElement& root);
