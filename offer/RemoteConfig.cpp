// The remote configuration's text format: splitting, trimming, the section markers and the entries.
#include "offer/RemoteConfig.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

namespace {

const char kTrimSet[] = " \n\r\t";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// White space as the C locale has it; the number readings never consult the process's locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(const std::string& text, const char* word)
{
    size_t length = std::strlen(word);
    if (text.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (LowerAscii(text[i]) != LowerAscii(word[i])) return false;
    }
    return true;
}

// Pieces between LF characters, up to the first NUL; runs of LF give no empty pieces.
std::vector<std::string> SplitLines(const char* body)
{
    std::vector<std::string> lines;
    const char* start = body;
    for (const char* p = body;; ++p) {
        if (*p == '\n' || *p == '\0') {
            if (p > start) lines.emplace_back(start, p);
            if (*p == '\0') break;
            start = p + 1;
        }
    }
    return lines;
}

// Double to float with out-of-range values going to infinity, as the hardware conversion does,
// spelled out so no compiler may treat it as undefined.
float NarrowToFloat(double value)
{
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace

std::string& Trim(std::string& text)
{
    text.erase(0, text.find_first_not_of(kTrimSet));
    size_t last = text.find_last_not_of(kTrimSet);
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

long ReadConfigInteger(const char* text)
{
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    // Accumulate towards the sign so that LONG_MIN is reachable; stop growing once saturated.
    long value = 0;
    for (; IsDigit(*p); ++p) {
        int digit = *p - '0';
        if (negative) {
            value = (value < (LONG_MIN + digit) / 10) ? LONG_MIN : value * 10 - digit;
        } else {
            value = (value > (LONG_MAX - digit) / 10) ? LONG_MAX : value * 10 + digit;
        }
    }
    return value;
}

double ReadConfigReal(const char* text)
{
    // 1. Find the extent of sign, digits, fraction and exponent.
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    const char* mantissa = p;
    long integerDigits = 0;  // significant ones, leading zeros skipped
    long leadingFractionZeros = 0;
    bool anyDigit = false;
    bool significantSeen = false;
    for (; IsDigit(*p); ++p) {
        anyDigit = true;
        if (*p != '0') significantSeen = true;
        if (significantSeen) ++integerDigits;
    }
    if (*p == '.') {
        ++p;
        for (; IsDigit(*p); ++p) {
            anyDigit = true;
            if (*p != '0') significantSeen = true;
            if (!significantSeen) ++leadingFractionZeros;
        }
    }
    if (!anyDigit) return 0.0;
    long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        // An "e" without digits does not continue the number.
        if (IsDigit(*e)) {
            exponent = ReadConfigInteger(p + 1);
            p = e;
            while (IsDigit(*p)) ++p;
        }
    }

    // 2. Convert exactly that span; from_chars is locale-independent and rounds correctly.
    double value = 0.0;
    std::from_chars_result result = std::from_chars(mantissa, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large becomes infinity, too small becomes zero, as the C library's reading does.
        long magnitude = integerDigits > 0 ? integerDigits - 1 : -leadingFractionZeros - 1;
        bool huge = significantSeen && exponent >= -magnitude;
        value = huge ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

void ApplyConfigText(const char* body, bool& showCoupon, float& uninstallPrice)
{
    if (body == nullptr) return;
    bool inSection = false;
    for (std::string& line : SplitLines(body)) {
        Trim(line);
        if (EqualsNoCase(line, "[config]")) {
            inSection = true;
            continue;
        }
        if (EqualsNoCase(line, "[configEnd]")) {
            inSection = false;
            continue;
        }
        size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        const char* value = line.c_str() + equals + 1;
        if (EqualsNoCase(key, "showcoupon")) {
            showCoupon = ReadConfigInteger(value) != 0;
        } else if (EqualsNoCase(key, "uninstprice")) {
            uninstallPrice = NarrowToFloat(ReadConfigReal(value));
        }
    }
}
