// Inside-tests of the simple shapes the skin artwork is made of.
#pragma once

#include "tools/skin-art/Canvas.h"

#include <vector>

namespace SkinArt {

struct Vec {
    float x, y;
};

// Rectangle [l, r) x [t, b) with circular corners of the given radius.
Shape RoundRect(float l, float t, float r, float b, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
// Points within half of the width from the segment a-b: a stroke with round caps.
Shape Segment(Vec a, Vec b, float width);
// Even-odd rule over the closed outline.
Shape Polygon(std::vector<Vec> points);
// The outline band of a rounded rectangle, width wide, inside its edge.
Shape RoundRectOutline(float l, float t, float r, float b, float radius, float width);

Shape Union(std::vector<Shape> shapes);
Shape Intersection(Shape a, Shape b);
Shape Difference(Shape a, Shape b);

}  // namespace SkinArt
