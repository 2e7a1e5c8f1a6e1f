// Painting into a pixel buffer: clip stack (rectangles and rounded rectangles), colour fills,
// nine-piece images and text through the text rasteriser.
#pragma once

#include "toolkit/core/DisplayScale.h"
#include "toolkit/core/Geometry.h"
#include "toolkit/core/ImageInfo.h"
#include "toolkit/core/PixelBuffer.h"
#include "toolkit/core/TextRasterizer.h"

#include <cstdint>
#include <vector>

// Controls paint in layout units; the painter draws them at the display scale it was made with
// (every rectangle's edges through DisplayScale::ToDevice, fonts at the scaled size). At the base
// scale layout units are the target's pixels.
class Painter {
public:
    Painter(PixelBufferView target, ITextRasterizerUI* text = nullptr, DisplayScale scale = DisplayScale());

    const DisplayScale& GetScale() const { return m_scale; }

    void Save();
    void Restore();
    // Narrows the clip to a rectangle.
    void ClipRect(const Rect& rc);
    // Narrows the clip to the region a rounded rectangle of ellipse size cx by cy makes over the
    // pixels of `rc` (the region CreateRoundRectRgn(left, top, right + 1, bottom + 1, cx, cy) has).
    void ClipRoundRect(const Rect& rc, int cx, int cy);
    // Narrows the clip to a rectangle of device pixels.
    void ClipDeviceRect(const Rect& rc);
    // In device pixels.
    Rect GetClipBounds() const { return m_clip.bounds; }
    // Whether the device pixel lies in the current clip.
    bool IsInClip(int x, int y) const;

    // Alpha FF fills opaquely, 00 paints nothing, anything else blends.
    void FillColor(const Rect& rc, Color color);
    // Draws the `source` part of the image (all 0: whole image; cut to the image) into `dest`,
    // corners unscaled, edges and centre stretched. Opaque images are copied, others composited.
    // `factor` says how many image pixels the picture has per layout unit (2 for an image drawn at
    // twice its size); source and corners are written in layout units of the picture either way.
    void DrawImage(const TImageInfoUI& image, const Rect& dest, const Rect& source, const Rect& corners,
                   int factor = 1);
    // The nine-piece rule in device pixels: `source` and `srcCorners` in image pixels, `dest` and
    // `dstCorners` in target pixels. `smooth` filters each piece (area average down, bilinear up)
    // instead of replicating pixels, for pictures drawn at another size than their own.
    void DrawImageDevice(const TImageInfoUI& image, const Rect& dest, const Rect& source, const Rect& srcCorners,
                         const Rect& dstCorners, bool smooth);
    // Text in the RGB of `color` through the rasteriser's coverage of the box.
    void DrawTextIn(const std::wstring& text, const TFontInfoUI& font, const Rect& box, Color color, unsigned format);

    PixelBufferView Target() const { return m_target; }

private:
    struct Clip {
        Rect bounds;
        std::vector<uint8_t> mask;  // per pixel of bounds, 0 or 1; empty means the whole bounds
    };
    void StretchPiece(const TImageInfoUI& image, const Rect& src, const Rect& dst, bool blend);
    void FilterPiece(const TImageInfoUI& image, const Rect& src, const Rect& dst, bool blend);
    Rect Device(const Rect& rc) const { return m_scale.ToDevice(rc); }
    uint8_t Coverage(int x, int y) const;

    PixelBufferView m_target;
    ITextRasterizerUI* m_pText;
    DisplayScale m_scale;
    Clip m_clip;
    std::vector<Clip> m_stack;
};

// The row spans of a rounded rectangle: for each row of rc, [first, last) columns inside.
std::vector<std::pair<int, int>> RoundRectSpans(const Rect& rc, int cx, int cy);
// The span of one row y of rc.
std::pair<int, int> RoundRectRowSpan(const Rect& rc, int cx, int cy, int y);
