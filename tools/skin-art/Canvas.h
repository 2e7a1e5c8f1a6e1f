// An RGBA drawing surface for the skin artwork: shapes filled with 4x4 supersampled coverage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace SkinArt {

// A straight (not premultiplied) colour with components in 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(const Rgba& from, const Rgba& to, float t);

// Tells whether the point (x, y) lies inside a shape; pixel (i, j) covers [i, i+1) x [j, j+1).
using Shape = std::function<bool(float x, float y)>;
// Gives the colour of a fill at the point (x, y), so gradients are paints too.
using Paint = std::function<Rgba(float x, float y)>;

Paint Solid(const Rgba& colour);
// Linear gradient along x between x0 and x1 through evenly spaced stops.
Paint HorizontalGradient(float x0, float x1, std::vector<Rgba> stops);

// A coverage mask (0..1 per pixel) placed with its top-left pixel at (left, top).
struct Mask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<float> coverage;
    float At(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

// Drawing code works in the image's own units; a canvas of scale 2 holds twice as many pixels
// each way and samples shapes and paints at their places in those units, so the same code draws
// an image at its size and at twice its size.
class Canvas {
public:
    Canvas(int width, int height, int scale = 1);

    // In the image's units.
    int Width() const { return m_nWidth / m_nScale; }
    int Height() const { return m_nHeight / m_nScale; }
    int Scale() const { return m_nScale; }
    // In pixels.
    int PixelWidth() const { return m_nWidth; }
    int PixelHeight() const { return m_nHeight; }

    // Composites the paint over the canvas wherever the shape covers a pixel, within the bounds
    // (in the image's units).
    void Fill(const Shape& shape, const Paint& paint, int left, int top, int right, int bottom);
    // A mask in pixels, rendered at the canvas's scale.
    void FillMask(const Mask& mask, const Paint& paint);

    // The pixels as 8-bit straight RGBA, rows top to bottom; fully transparent pixels read 0,0,0,0.
    std::vector<uint8_t> ToRgba8() const;

private:
    void Blend(int x, int y, const Rgba& colour, float coverage);

    int m_nWidth;  // pixels
    int m_nHeight;
    int m_nScale;
    std::vector<float> m_vPixels;  // premultiplied r, g, b, a
};

}  // namespace SkinArt
