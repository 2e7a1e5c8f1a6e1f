// Fixtures for the toolkit core tests.
#include "tests/toolkit/core/SkinFixture.h"

#include "tools/skin-kit/ZipWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <zlib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

// Builds test input in memory and stands in for the skin and the text drawing. PNG images come
// about in two ways: stb_image_write encodes plain RGBA pixels and hands its output piece by piece
// to the callback here, which appends it to the caller's vector, while a chunk writer on top of
// zlib covers the colour types, depths and filters that the first way does not offer. The skin
// fixture changes state shared by the whole process, so its objects must not overlap in time.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

// Copies by length, so embedded zero bytes survive and no terminator is added.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> MakePng(int width, int height, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(argb.size() * 4);
    // The encoder wants the bytes in the order R, G, B, A whatever the machine's byte order:
    // 0x7F123456 becomes 12 34 56 7F.
    for (uint32_t c : argb) {
        rgba.push_back(uint8_t(c >> 16));
        rgba.push_back(uint8_t(c >> 8));
        rgba.push_back(uint8_t(c));
        rgba.push_back(uint8_t(c >> 24));
    }
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

namespace {

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    const uint32_t length = static_cast<uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(length >> shift));
    // Taken after the length field, because a PNG checksum covers the type and the body but not
    // the length. An empty body, as in IEND, still gets a checksum over its four type letters.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(crc >> shift));
}

}  // namespace

std::vector<uint8_t> WritePng(const RawPng& png)
{
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    const size_t channels = png.colourType == 2 ? 3 : png.colourType == 4 ? 2 : png.colourType == 6 ? 4 : 1;
    const size_t bitsPerPixel = channels * png.depth;
    const size_t rowBytes = (static_cast<size_t>(png.width) * bitsPerPixel + 7) / 8;
    // Filters work on whole bytes, so the left neighbour is at least one byte back even when
    // several pixels share a byte.
    const size_t bpp = std::max<size_t>(1, bitsPerPixel / 8);
    std::vector<uint8_t> header;
    for (uint32_t v : {uint32_t(png.width), uint32_t(png.height)})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(uint8_t(v >> shift));
    header.insert(header.end(), {png.depth, png.colourType, 0, 0, png.interlace});
    PutChunk(out, "IHDR", header);
    // PNG requires the palette before the transparency, and both before the image data.
    if (!png.palette.empty()) PutChunk(out, "PLTE", png.palette);
    if (!png.transparency.empty()) PutChunk(out, "tRNS", png.transparency);
    std::vector<uint8_t> filtered;
    std::vector<uint8_t> zero(rowBytes, 0);
    for (int y = 0; y < png.height; ++y) {
        const uint8_t* row = png.rows.data() + static_cast<size_t>(y) * rowBytes;
        const uint8_t* above = y > 0 ? row - rowBytes : zero.data();
        // Five rows are needed to meet every filter; a 3-row image gets only 0, 1 and 2.
        const uint8_t filter = uint8_t(y % 5);
        filtered.push_back(filter);
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 3) predicted = (a + b) / 2;
            if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                // Ties go to left, then above, then upper left, the order a decoder uses too. With
                // a = 10, b = 20 and c = 12, p is 18, the distances are 8, 2 and 6, and b is
                // chosen.
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The difference wraps modulo 256, so 5 - 10 is stored as 251 and the decoder's
            // addition wraps back to 5.
            filtered.push_back(uint8_t(row[i] - predicted));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<uint8_t> packed(packedSize);
    // Goes in with the worst-case size and comes back with packedSize set to the real one, hence
    // the resize after it.
    compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), 9);
    packed.resize(packedSize);
    // In two image data chunks, as encoders may split it.
    const size_t half = packed.size() / 2;
    PutChunk(out, "IDAT", std::vector<uint8_t>(packed.begin(), packed.begin() + half));
    PutChunk(out, "IDAT", std::vector<uint8_t>(packed.begin() + half, packed.end()));
    PutChunk(out, "IEND", {});
    return out;
}

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

void RecordingTextRasterizer::RasterizeText(const std::wstring& text, const TFontInfoUI& font, Size box,
                                            unsigned format, CoverageMask& coverage)
{
    calls.push_back({text, font, box, format});
    coverage.width = box.cx;
    coverage.height = box.cy;
    coverage.alpha.assign(static_cast<size_t>(box.cx) * box.cy, 255);
}

ScopedSkin::ScopedSkin(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries)
    : m_zip(WriteStoredZip(entries))
{
    // Clears what an earlier skin left behind before the new archive is installed.
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourceZip(m_zip.data(), static_cast<unsigned>(m_zip.size()));
}

ScopedSkin::~ScopedSkin()
{
    // Runs before m_zip is destroyed, so the manager lets go of the archive while its bytes still
    // exist.
    CPaintManagerUI::Term();
}
