// Small value types of the toolkit: points, sizes, half-open rectangles and AARRGGBB colours.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

// A 64-bit sum or difference brought back into the int range: geometry saturates at its ends
// instead of wrapping, so a rectangle never turns inside out.
constexpr int SaturateInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Point a, Point b) { return !(a == b); }
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(Size a, Size b) { return a.cx == b.cx && a.cy == b.cy; }
    friend bool operator!=(Size a, Size b) { return !(a == b); }
};

// A rectangle that includes its left and top edges and excludes its right and bottom edges:
// right = left + width, bottom = top + height. Sums saturate at the ends of the int range.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // A negative size counts as 0.
    static Rect FromSize(int x, int y, int width, int height)
    {
        return {x, y, SaturateInt((long long)x + std::max(width, 0)), SaturateInt((long long)y + std::max(height, 0))};
    }

    int Width() const { return SaturateInt((long long)right - left); }
    int Height() const { return SaturateInt((long long)bottom - top); }
    Size GetSize() const { return {Width(), Height()}; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    Rect Intersect(const Rect& o) const
    {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.IsEmpty() ? Rect{} : r;
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect Union(const Rect& o) const
    {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    Rect Offset(int dx, int dy) const
    {
        return {SaturateInt((long long)left + dx), SaturateInt((long long)top + dy), SaturateInt((long long)right + dx),
                SaturateInt((long long)bottom + dy)};
    }
    // Every edge multiplied by a whole factor (a picture's coordinates at twice its size).
    Rect Times(int factor) const
    {
        return {SaturateInt((long long)left * factor), SaturateInt((long long)top * factor),
                SaturateInt((long long)right * factor), SaturateInt((long long)bottom * factor)};
    }
    // Insets that meet leave an empty rectangle at the far edge, never an inverted one.
    Rect Deflate(int l, int t, int r, int b) const
    {
        Rect d{SaturateInt((long long)left + l), SaturateInt((long long)top + t), SaturateInt((long long)right - r),
               SaturateInt((long long)bottom - b)};
        d.right = std::max(d.right, d.left);
        d.bottom = std::max(d.bottom, d.top);
        return d;
    }

    friend bool operator==(const Rect& a, const Rect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

// A colour as the layouts write it: 0xAARRGGBB.
struct Color {
    uint32_t argb = 0;

    constexpr Color() = default;
    constexpr explicit Color(uint32_t value) : argb(value) {}

    constexpr uint8_t A() const { return uint8_t(argb >> 24); }
    constexpr uint8_t R() const { return uint8_t(argb >> 16); }
    constexpr uint8_t G() const { return uint8_t(argb >> 8); }
    constexpr uint8_t B() const { return uint8_t(argb); }

    friend constexpr bool operator==(Color a, Color b) { return a.argb == b.argb; }
    friend constexpr bool operator!=(Color a, Color b) { return a.argb != b.argb; }
};
