// Formatting one line of the uninstall log.
#include "base/LogLine.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

}  // namespace

std::string InertLogText(const std::string& text)
{
    static const char kShellCharacters[] = "&|<>^%!\"'`();$=";
    static const char kHex[] = "0123456789ABCDEF";
    std::string inert;
    inert.reserve(text.size());
    for (unsigned char c : text) {
        if (c != '\0' && std::strchr(kShellCharacters, c) != nullptr) {
            inert += '<';
            inert += kHex[c >> 4];
            inert += kHex[c & 0xF];
            inert += '>';
        } else {
            inert += static_cast<char>(c);
        }
    }
    return inert;
}

std::string FormatLogLine(const LogTime& time, const char* thread, const std::string& text)
{
    // Every field is clamped to its width, so the prefix always has the same length.
    char prefix[64] = {};
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d %02d:%02d:%02d.%03d %-6.6s ", time.year % 10000,
                  time.month % 100, time.day % 100, time.hour % 100, time.minute % 100, time.second % 100,
                  time.millisecond % 1000, thread != nullptr ? thread : "");
    std::string line(prefix);
    line.reserve(line.size() + text.size() + 2);
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (IsControl(c)) {
            line += '<';
            line += kHex[c >> 4];
            line += kHex[c & 0xF];
            line += '>';
        } else {
            line += static_cast<char>(c);
        }
    }
    line += "\r\n";
    return line;
}
