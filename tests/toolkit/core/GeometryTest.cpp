// Rectangles: intersection and union, on which the dirty area and its clip rely, and sums that
// saturate at the ends of the int range instead of turning a rectangle inside out.
#include "toolkit/core/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>

// How gtest prints a rectangle in a failure.
void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// Its true width, INT_MAX - INT_MIN, is 4294967295 and does not fit an int, which makes it the
// test for saturating widths. It also leaves any rectangle it is intersected with unchanged.
constexpr Rect kEverything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

TEST(Rect, IntersectionAndUnion)
{
    struct Case {
        const char* what;
        Rect a, b;
        Rect intersection;  // empty results are the empty rectangle at 0,0
        Rect unionOfBoth;
    };
    // An intersection takes the larger left and top and the smaller right and bottom: 5 and 10 in
    // the first row. Rectangles that share just an edge meet in zero width or height, which counts
    // as empty. A union skips an empty operand, so {1,2,3,4} with {} stays as it is and does not
    // grow to the origin.
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {"one pixel in common", {0, 0, 10, 10}, {9, 9, 20, 20}, {9, 9, 10, 10}, {0, 0, 20, 20}},
        {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
        {"the same", {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"sharing the right edge only", {0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},
        {"sharing the bottom edge only", {0, 0, 10, 10}, {0, 10, 10, 20}, {}, {0, 0, 10, 20}},
        {"apart", {0, 0, 1, 1}, {20, 30, 21, 31}, {}, {0, 0, 21, 31}},
        {"overlapping in x only", {0, 0, 10, 10}, {5, 20, 15, 30}, {}, {0, 0, 15, 30}},
        {"an empty one inside", {0, 0, 10, 10}, {5, 5, 5, 8}, {}, {0, 0, 10, 10}},
        {"an inverted one, which is empty", {0, 0, 10, 10}, {8, 8, 2, 2}, {}, {0, 0, 10, 10}},
        {"the empty rectangle", {1, 2, 3, 4}, {}, {}, {1, 2, 3, 4}},
        {"negative coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -5}, {-5, -10, 0, -5}, {-10, -20, 5, 0}},
        {"the whole int range", kEverything, {1, 2, 3, 4}, {1, 2, 3, 4}, kEverything},
        {"the two halves of the int range", {INT_MIN, 0, 0, 1}, {0, 0, INT_MAX, 1}, {}, {INT_MIN, 0, INT_MAX, 1}},
        // A dirty area from pieces partly off the window, clipped to the window.
        {"dirty pieces against the client area",
         Rect{-5, -5, 3, 3}.Union({700, 490, 740, 510}),
         {0, 0, 730, 500},
         {0, 0, 730, 500},
         {-5, -5, 740, 510}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both operations are checked in both orders, since the result may not depend on which
        // rectangle comes first.
        EXPECT_EQ(c.a.Intersect(c.b), c.intersection);
        EXPECT_EQ(c.b.Intersect(c.a), c.intersection);
        EXPECT_EQ(c.a.Union(c.b), c.unionOfBoth);
        EXPECT_EQ(c.b.Union(c.a), c.unionOfBoth);
    }
}

TEST(Rect, UnionOfEmptyRectanglesIsEmpty)
{
    // Empty in four ways: all zero, a point, inverted in x, and without height. Merely taking the
    // smallest and largest edges of {3,3,3,3} and {0,0,10,0} would give {0,0,10,3}, which is not
    // empty.
    const Rect empties[] = {{}, {3, 3, 3, 3}, {5, 1, 2, 9}, {0, 0, 10, 0}};
    for (const Rect& a : empties)
        for (const Rect& b : empties) EXPECT_TRUE(a.Union(b).IsEmpty());
}

TEST(Rect, SumsSaturateAtTheEndsOfTheIntRange)
{
    struct Case {
        const char* what;
        // A callable lets each row use a different operation, and runs it inside the loop, where
        // the trace names the case.
        std::function<Rect()> compute;
        Rect expected;
    };
    // A negative size counts as zero: 4 with width -5 ends at 4, not at -1. INT_MIN + INT_MAX is
    // -1, which fits and is exact.
    const Case cases[] = {
        {"a size past INT_MAX", [] { return Rect::FromSize(INT_MAX - 5, 0, 10, 10); }, {INT_MAX - 5, 0, INT_MAX, 10}},
        {"a negative size", [] { return Rect::FromSize(4, 5, -5, 3); }, {4, 5, 4, 8}},
        {"from INT_MIN by INT_MAX",
         [] { return Rect::FromSize(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
         {INT_MIN, INT_MIN, -1, -1}},
        {"an offset past both ends",
         [] {
             // Each edge saturates by itself. Both x edges end at INT_MAX, so the width drops to
             // 0, while 10 + INT_MIN fits and the height stays 10.
             return Rect{0, 0, 10, 10}.Offset(INT_MAX, INT_MIN);
         },
         {INT_MAX, INT_MIN, INT_MAX, INT_MIN + 10}},
        {"an offset that pushes the right edge past INT_MAX",
         [] {
             // The left edge, INT_MAX - 10, is exact and the right one is held at INT_MAX, so the
             // width shrinks from 20 to 10.
             return Rect{-10, -10, 10, 10}.Offset(INT_MAX, 0);
         },
         {INT_MAX - 10, -10, INT_MAX, 10}},
        {"an offset from INT_MIN downwards",
         [] {
             return Rect{INT_MIN, 0, INT_MIN + 5, 1}.Offset(-1, 0);
         },
         {INT_MIN, 0, INT_MIN + 4, 1}},
        {"times a factor past INT_MAX",
         [] {
             // 2^20 times 4096 is 2^32 and saturates; the other three products fit.
             return Rect{1, -1, 1 << 20, 3}.Times(4096);
         },
         {4096, -4096, INT_MAX, 12288}},
        {"times a factor past INT_MIN",
         [] {
             // Twice INT_MIN / 2 - 1 is INT_MIN - 2, just past the lower end.
             return Rect{INT_MIN / 2 - 1, 0, 0, 0}.Times(2);
         },
         {INT_MIN, 0, 0, 0}},
        {"insets",
         [] {
             // The insets come in the order left, top, right, bottom: 0+3, 0+2, 10-1, 10-4.
             return Rect{0, 0, 10, 10}.Deflate(3, 2, 1, 4);
         },
         {3, 2, 9, 6}},
        {"insets that meet leave the far edge",
         [] {
             // The right edge would be 10 - 6 = 4, left of the new left edge 6, and is held at 6.
             // The bottom would be -1 and is held at the top, 0.
             return Rect{0, 0, 10, 10}.Deflate(6, 0, 6, 11);
         },
         {6, 0, 6, 0}},
        {"an inset past INT_MAX",
         [] {
             return Rect{INT_MAX - 1, 0, INT_MAX, 1}.Deflate(5, 0, 0, 0);
         },
         {INT_MAX, 0, INT_MAX, 1}},
        {"a negative inset past INT_MAX",
         [] {
             // Subtracting -5 moves the right edge outwards to INT_MAX + 4, which saturates.
             return Rect{0, 0, INT_MAX - 1, 1}.Deflate(0, 0, -5, 0);
         },
         {0, 0, INT_MAX, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect got = c.compute();
        EXPECT_EQ(got, c.expected);
        // Checked for each row on top of the exact value: saturation may make a rectangle empty
        // but may not swap its edges.
        EXPECT_LE(got.left, got.right);
        EXPECT_LE(got.top, got.bottom);
    }
}

TEST(Rect, WidthsAndValuesSaturate)
{
    struct Case {
        // Wider than int, to hold values past both ends. The extremes matter because plain
        // narrowing would turn LLONG_MAX into -1 and LLONG_MIN into 0.
        long long value;
        int expected;
    } cases[] = {
        {0, 0},
        {-7, -7},
        {INT_MAX, INT_MAX},
        {static_cast<long long>(INT_MAX) + 1, INT_MAX},
        {INT_MIN, INT_MIN},
        {static_cast<long long>(INT_MIN) - 1, INT_MIN},
        {LLONG_MAX, INT_MAX},
        {LLONG_MIN, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturateInt(c.value), c.expected) << c.value;
    EXPECT_EQ(kEverything.Width(), INT_MAX);
    EXPECT_EQ(kEverything.Height(), INT_MAX);
    EXPECT_EQ(kEverything.GetSize(), (Size{INT_MAX, INT_MAX}));
    // 0 - INT_MIN is 2147483648, one more than an int can hold.
    EXPECT_EQ((Rect{INT_MIN, 0, 0, 0}.Width()), INT_MAX);
}

}  // namespace
