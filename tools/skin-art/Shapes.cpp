// Inside-tests of the simple shapes the skin artwork is made of.
#include "tools/skin-art/Shapes.h"

#include <algorithm>
#include <cmath>

namespace SkinArt {

// Each function returns a closure that holds its parameters by value and tells whether one point
// lies inside, so a shape can outlive the call that made it. Union, Intersection and Difference
// wrap other shapes and ask them point by point, stopping once the answer is settled.
// RoundRectOutline is put together this way from two rounded rectangles.
Shape RoundRect(float l, float t, float r, float b, float radius)
{
    return [=](float x, float y) {
        if (x < l || x >= r || y < t || y >= b) return false;
        // Distance to the rectangle shrunk by the radius decides within the corner squares.
        const float cx = std::min(std::max(x, l + radius), r - radius);
        const float cy = std::min(std::max(y, t + radius), b - radius);
        const float dx = x - cx, dy = y - cy;
        // With corners (0, 0) and (10, 10) and radius 2, the point (1, 1) clamps to (2, 2): 2 <= 4
        // is inside, while (0.5, 0.5) gives 4.5 and is outside.
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape Ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
}

Shape Segment(Vec a, Vec b, float width)
{
    return [=](float x, float y) {
        const float vx = b.x - a.x, vy = b.y - a.y;
        const float lengthSquared = vx * vx + vy * vy;
        // A segment of zero length keeps t at 0, which leaves a disc around a.
        float t = lengthSquared > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / lengthSquared : 0.0f;
        t = std::min(1.0f, std::max(0.0f, t));
        const float dx = x - (a.x + vx * t), dy = y - (a.y + vy * t);
        return dx * dx + dy * dy <= width * width / 4.0f;
    };
}

Shape Polygon(std::vector<Vec> points)
{
    return [points](float x, float y) {
        bool inside = false;
        // j trails i and starts at the last point, which closes the outline. With no points the
        // loop does not run.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec& p = points[i];
            const Vec& q = points[j];
            // The two comparisons differ only when p.y and q.y differ, so the division never meets
            // a zero, and a vertex shared by two edges is not counted twice.
            if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) inside = !inside;
        }
        return inside;
    };
}

Shape RoundRectOutline(float l, float t, float r, float b, float radius, float width)
{
    return Difference(RoundRect(l, t, r, b, radius),
                      RoundRect(l + width, t + width, r - width, b - width, std::max(0.0f, radius - width)));
}

Shape Union(std::vector<Shape> shapes)
{
    return [shapes](float x, float y) {
        for (const Shape& s : shapes)
            if (s(x, y)) return true;
        return false;
    };
}

Shape Intersection(Shape a, Shape b)
{
    return [a, b](float x, float y) { return a(x, y) && b(x, y); };
}

Shape Difference(Shape a, Shape b)
{
    return [a, b](float x, float y) { return a(x, y) && !b(x, y); };
}

}  // namespace SkinArt
