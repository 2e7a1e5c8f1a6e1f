// Icon directory, BITMAPINFOHEADER entries with BGRA rows bottom-up and a 1-bit AND mask.
#include "tools/skin-art/IconWriter.h"

namespace SkinArt {

namespace {

// Writes an icon file in memory, low byte first. EncodeIcon encodes every image with EncodeEntry
// before it writes the directory, because each directory record needs the byte size and offset of
// its image; the encoded images then follow in the same order.
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Expects size * size * 4 bytes in the image's rgba. Rows are written from the bottom up, first
// the colours and then the mask.
std::vector<uint8_t> EncodeEntry(const IconImage& image)
{
    const int n = image.size;
    // Mask rows are padded to whole 32-bit words: 48 pixels need 6 bytes but take 8.
    const size_t maskRow = ((static_cast<size_t>(n) + 31) / 32) * 4;
    std::vector<uint8_t> out;
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(n));
    PutU32(out, static_cast<uint32_t>(n * 2));  // colour rows plus mask rows
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(n * n * 4 + maskRow * n));
    // Resolution and palette counts, left at zero.
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * n + x) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < n; ++x)
            if (image.rgba[(static_cast<size_t>(y) * n + x) * 4 + 3] == 0)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeIcon(const std::vector<IconImage>& images)
{
    std::vector<std::vector<uint8_t>> entries;
    for (const IconImage& image : images) entries.push_back(EncodeEntry(image));
    std::vector<uint8_t> out;
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, static_cast<uint32_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte record per image, so with two
    // images the first lies at offset 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].size));
        out.push_back(static_cast<uint8_t>(images[i].size));
        out.push_back(0);  // no colour count: true colour
        out.push_back(0);
        PutU16(out, 1);
        PutU16(out, 32);
        PutU32(out, static_cast<uint32_t>(entries[i].size()));
        PutU32(out, offset);
        offset += static_cast<uint32_t>(entries[i].size());
    }
    for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

}  // namespace SkinArt
