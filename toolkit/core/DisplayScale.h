// The display scale of a window: layout units (pixels at 96 DPI) to device pixels and back, and
// which of a skin image's sizes suits it.
#pragma once

#include "toolkit/core/Geometry.h"

#include <string>

class DisplayScale {
public:
    static constexpr unsigned kBaseDpi = 96;
    // The largest image size a skin carries, in multiples of its layout size.
    static constexpr int kLargestImageFactor = 2;

    DisplayScale() = default;
    // A DPI of 0 counts as the base.
    explicit DisplayScale(unsigned dpi) : m_nDpi(dpi == 0 ? kBaseDpi : dpi) {}

    unsigned GetDpi() const { return m_nDpi; }
    bool IsBase() const { return m_nDpi == kBaseDpi; }

    // A layout coordinate in device pixels, rounded half up: every edge is rounded on its own, so
    // rectangles that meet at 100 % still meet, and each edge is within half a pixel of exact.
    int ToDevice(int value) const;
    Size ToDevice(Size size) const { return {ToDevice(size.cx), ToDevice(size.cy)}; }
    Rect ToDevice(const Rect& rc) const
    {
        return {ToDevice(rc.left), ToDevice(rc.top), ToDevice(rc.right), ToDevice(rc.bottom)};
    }
    // The layout coordinate whose device pixels hold the device pixel: the inverse of ToDevice,
    // so a point is hit-tested against exactly the pixels a control paints.
    int ToLayout(int device) const;
    Point ToLayout(Point pt) const { return {ToLayout(pt.x), ToLayout(pt.y)}; }
    // The smallest layout size whose device size reaches `device`.
    Size ToLayout(Size device) const { return {ToLayout(device.cx - 1) + 1, ToLayout(device.cy - 1) + 1}; }
    // The layout rectangle that covers every device pixel of `device`.
    Rect CoverLayout(const Rect& device) const;

    // The image size to draw from: the smallest factor at or above the scale that a skin may
    // carry (1 at 100 %, 2 above it), so pictures are only ever filtered down while one exists.
    int ImageFactor() const;
    // The name under which a skin carries an image at `factor` times its size: "close.png" at 2
    // is "close@2x.png"; factor 1 is the name itself.
    static std::wstring ImageFileAt(const std::wstring& file, int factor);

    friend bool operator==(DisplayScale a, DisplayScale b) { return a.m_nDpi == b.m_nDpi; }
    friend bool operator!=(DisplayScale a, DisplayScale b) { return a.m_nDpi != b.m_nDpi; }

private:
    unsigned m_nDpi = kBaseDpi;
};
