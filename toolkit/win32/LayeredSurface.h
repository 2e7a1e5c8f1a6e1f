// The off-screen image of a window's client area: a 32-bit top-down DIB section, shown either
// with UpdateLayeredWindow (layered windows) or with BitBlt while painting (ordinary windows).
#pragma once

#include "toolkit/core/PixelBuffer.h"
#include "base/Win32Handles.h"

class LayeredSurface {
public:
    LayeredSurface() = default;
    ~LayeredSurface();
    LayeredSurface(const LayeredSurface&) = delete;
    LayeredSurface& operator=(const LayeredSurface&) = delete;

    // Makes the image `size` big (a new image, all zero) unless it has that size already.
    // False when the image could not be made; the view is then empty.
    bool Resize(Size size);
    PixelBufferView View() const { return m_view; }
    Size GetSize() const { return {m_view.width, m_view.height}; }

    // The whole image as the window's content, with per-pixel alpha and the constant opacity.
    bool PresentLayered(HWND hwnd, unsigned char opacity) const;
    // Copies `area` of the image to the same place on `dc`, for WM_PAINT of an ordinary window.
    void PaintTo(HDC dc, const RECT& area) const;

private:
    win32::UniqueMemoryDc m_dc;
    win32::UniqueBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    PixelBufferView m_view;
};
