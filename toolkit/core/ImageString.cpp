// Image-string grammar: blanks, key, "=", a single-quoted value, one space before the next item.
#include "toolkit/core/ImageString.h"

#include <climits>
#include <cstdint>

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

bool IsNumberSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// One number read the way strtol reads it; pos moves past it, or stays when there are no digits.
int ReadNumber(std::wstring_view text, size_t& pos)
{
    size_t i = pos;
    while (i < text.size() && IsNumberSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return 0;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        if (value <= int64_t(INT_MAX) + 1) value = value * 10 + (text[i] - L'0');
    }
    pos = i;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

}  // namespace

void ParseIntList(std::wstring_view text, int* values, size_t count)
{
    size_t pos = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // The separator; past the end there is nothing more to read.
            if (pos >= text.size()) {
                values[i] = 0;
                continue;
            }
            ++pos;
        }
        values[i] = ReadNumber(text, pos);
    }
}

Rect ParseRectList(std::wstring_view text)
{
    int v[4] = {};
    ParseIntList(text, v, 4);
    return Rect{v[0], v[1], v[2], v[3]};
}

TImageStringUI ParseImageString(std::wstring_view value)
{
    TImageStringUI image;
    bool haveFile = false;
    size_t i = 0;
    const size_t n = value.size();
    while (i < n) {
        // 1. Key: after blanks, up to "=" or a blank.
        while (i < n && IsBlank(value[i])) ++i;
        if (i >= n) break;
        const size_t keyStart = i;
        while (i < n && value[i] != L'=' && !IsBlank(value[i])) ++i;
        const std::wstring_view key = value.substr(keyStart, i - keyStart);
        // 2. "=" with blanks around it, then the quoted value.
        while (i < n && IsBlank(value[i])) ++i;
        if (i >= n || value[i] != L'=') break;
        ++i;
        while (i < n && IsBlank(value[i])) ++i;
        if (i >= n || value[i] != L'\'') break;
        ++i;
        const size_t close = value.find(L'\'', i);
        if (close == std::wstring_view::npos) break;
        const std::wstring_view item = value.substr(i, close - i);
        i = close + 1;
        // 3. Keep what the item says; an empty value says nothing.
        if (!item.empty()) {
            if (key == L"file") {
                image.sFile = std::wstring(item);
                haveFile = true;
            } else if (key == L"source") {
                image.rcSource = ParseRectList(item);
            } else if (key == L"corner" || key == L"scale9") {
                image.rcCorner = ParseRectList(item);
            }
        }
        // 4. Exactly one space leads to the next item; anything else ends the list.
        if (i >= n || value[i] != L' ') break;
        ++i;
    }
    if (!haveFile) image.sFile = std::wstring(value);
    return image;
}
