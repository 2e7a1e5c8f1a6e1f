// Pure readers of the layout attribute values.
#include "toolkit/core/UIAttributes.h"

#include <climits>
#include <cstdint>

// Turns attribute text into numbers, colours, flags and positions without reporting errors.
// Integers and positions go through ParseIntList into variables set to zero beforehand, while
// colours and flags are examined here directly; a colour ends at the first character that is no
// hex digit. No function keeps state between calls.
int ParseInt(std::wstring_view value)
{
    int v = 0;
    ParseIntList(value, &v, 1);
    return v;
}

Color ParseColor(std::wstring_view value)
{
    size_t p = 0;
    while (p < value.size() && value[p] > 0 && value[p] <= L' ') ++p;
    if (p < value.size() && value[p] == L'#') ++p;
    uint64_t v = 0;
    for (; p < value.size(); ++p) {
        wchar_t c = value[p];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            break;
        v = v * 16 + digit;
        // Pins v just above the limit, so further digits cannot overflow 64 bits and wrap to a
        // small value.
        if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull + 1;  // saturates below
    }
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
    return Color(static_cast<uint32_t>(v));
}

bool ParseExactTrue(std::wstring_view value)
{
    return value == L"true";
}

bool ParseTrueNoCase(std::wstring_view value)
{
    static const wchar_t kTrue[] = L"true";
    if (value.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        wchar_t c = value[i];
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
        if (c != kTrue[i]) return false;
    }
    return true;
}

TPosAttributeUI ParsePos(std::wstring_view value)
{
    int v[4] = {0, 0, 0, 0};
    ParseIntList(value, v, 4);
    TPosAttributeUI pos;
    pos.xy = {v[0], v[1]};
    // Widened first, since the difference of two ints may not fit an int. For 10,20,110,5 cx is
    // 100, while cy is -15 and pos.cy keeps its -1.
    long long cx = (long long)v[2] - v[0];
    long long cy = (long long)v[3] - v[1];
    if (cx >= 0 && cx <= INT_MAX) pos.cx = static_cast<int>(cx);
    if (cy >= 0 && cy <= INT_MAX) pos.cy = static_cast<int>(cy);
    return pos;
}
