// Pure readers of the layout attribute values: numbers, lists, colours, flags and `pos`.
#pragma once

#include "toolkit/core/Geometry.h"
#include "toolkit/core/ImageString.h"  // ParseIntList: the number lists of the layouts

#include <string_view>

// One decimal integer as the layouts write it (0 without digits).
int ParseInt(std::wstring_view value);
// AARRGGBB after leading blanks and an optional "#".
Color ParseColor(std::wstring_view value);
// Only the exact text "true".
bool ParseExactTrue(std::wstring_view value);
// "true" in any letter case.
bool ParseTrueNoCase(std::wstring_view value);

// What `pos` x1,y1,x2,y2 sets: position (x1, y1), width x2 - x1 and height y2 - y1 each only when
// not negative (-1 means unchanged).
struct TPosAttributeUI {
    Point xy;
    int cx = -1;
    int cy = -1;
};
TPosAttributeUI ParsePos(std::wstring_view value);
