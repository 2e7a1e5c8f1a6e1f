// Renders the texts baked into the skin images into coverage masks with a TrueType font.
#pragma once

#include "tools/skin-art/Canvas.h"

#include <string>
#include <vector>

namespace SkinArt {

struct TextStyle {
    float pixelHeight = 16.0f;   // ascent minus descent, in pixels
    float letterSpacing = 0.0f;  // extra pixels after each character
    int boldPixels = 0;          // horizontal thickening for a heavier stroke
    float slant = 0.0f;          // rightward shift per pixel above the baseline
};

class TextRenderer {
public:
    // Reads the first face of the font file (a collection or a single font); false when unusable.
    bool Load(const std::string& path);

    // The inked pixels of the text, cropped to their bounding box, placed at (0, 0).
    Mask Render(const std::u32string& text, const TextStyle& style) const;

private:
    std::vector<unsigned char> m_vFontData;
    std::vector<unsigned char> m_vFontInfo;  // storage for the stb_truetype font record
};

// Moves the mask so that its ink box is centred in the rectangle [l, r) x [t, b).
void CenterMask(Mask& mask, int l, int t, int r, int b);

}  // namespace SkinArt
