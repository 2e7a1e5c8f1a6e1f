// Popularity palette with nearest-colour mapping.
#include "tools/skin-art/Palette.h"

#include <algorithm>
#include <map>
#include <utility>

namespace SkinArt {

namespace {

// Reduces an image's colours by popularity. Quantize counts the packed colours, keeps the most
// frequent, orders them for the file, and then maps each distinct colour to its nearest entry
// before translating the pixels.
uint32_t Pack(const uint8_t* p)
{
    // Every fully transparent pixel is the same palette entry.
    if (p[3] == 0) return 0;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Squared distance over the four bytes, so alpha weighs as much as a colour component.
long Distance(uint32_t a, uint32_t b)
{
    long sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const long d = long((a >> shift) & 0xFF) - long((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

}  // namespace

// Indices are stored in bytes, so maxColours must lie between 1 and 256.
PaletteImage Quantize(const std::vector<uint8_t>& rgba, size_t maxColours)
{
    std::map<uint32_t, size_t> counts;
    for (size_t i = 0; i < rgba.size(); i += 4) ++counts[Pack(&rgba[i])];

    std::vector<std::pair<size_t, uint32_t>> ranked;
    for (const auto& entry : counts) ranked.push_back({entry.second, entry.first});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });

    PaletteImage out;
    for (size_t i = 0; i < ranked.size() && i < maxColours; ++i) out.palette.push_back(ranked[i].second);
    // Transparent first, then by colour value, so the file does not depend on counting order.
    std::sort(out.palette.begin(), out.palette.end(), [](uint32_t a, uint32_t b) {
        const bool aClear = (a & 0xFF) == 0, bClear = (b & 0xFF) == 0;
        return aClear != bClear ? aClear : a < b;
    });

    std::map<uint32_t, uint8_t> lookup;
    for (const auto& entry : counts) {
        // A kept colour finds itself at distance 0 and stays exact. The strict comparison leaves a
        // tie with the lower index. Searching once per distinct colour spares repeating it for
        // every pixel.
        size_t best = 0;
        for (size_t i = 1; i < out.palette.size(); ++i)
            if (Distance(entry.first, out.palette[i]) < Distance(entry.first, out.palette[best])) best = i;
        lookup[entry.first] = static_cast<uint8_t>(best);
    }
    for (size_t i = 0; i < rgba.size(); i += 4) out.indices.push_back(lookup[Pack(&rgba[i])]);
    return out;
}

}  // namespace SkinArt
