// PNG chunks, scanline filters and zlib compression for the skin images.
#include "tools/skin-art/PngWriter.h"

#include <zlib.h>

#include <cassert>
#include <cstdlib>
#include <string>

namespace SkinArt {

namespace {

// Encodes PNG files in memory, either as 32-bit RGBA or with a palette. Both encoders prepare
// scanlines that each start with a filter type byte, compress them as one zlib stream and let
// Assemble wrap the header, optional palette chunks and data into chunks. RGBA rows go through
// FilterRows to choose a filter, while palette rows carry filter type 0. Numbers are written high
// byte first, as PNG requires.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the checksum also covers the four type letters; that is
// why start is taken after the length is written.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutU32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<uint32_t>(crc));
}

std::vector<uint8_t> Header(int width, int height, int bitDepth, int colourType)
{
    std::vector<uint8_t> ihdr;
    PutU32(ihdr, static_cast<uint32_t>(width));
    PutU32(ihdr, static_cast<uint32_t>(height));
    ihdr.push_back(static_cast<uint8_t>(bitDepth));
    ihdr.push_back(static_cast<uint8_t>(colourType));
    ihdr.push_back(0);  // deflate
    ihdr.push_back(0);  // adaptive filtering
    ihdr.push_back(0);  // no interlace
    return ihdr;
}

// Picks whichever of left (a), above (b) and upper left (c) is closest to a + b - c, with ties
// going to a, then b. For 100, 110 and 105 the estimate is 105, so c is returned. A decoder
// repeats this choice, so the tie order must stay.
uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Filters each row with the filter whose output has the smallest sum of magnitudes.
std::vector<uint8_t> FilterRows(const std::vector<uint8_t>& raw, size_t rowBytes, size_t height, size_t bpp)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> zero(rowBytes, 0), candidate(rowBytes), best;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = &raw[y * rowBytes];
        // The first row is predicted from a row of zeros, as the format defines.
        const uint8_t* up = y > 0 ? &raw[(y - 1) * rowBytes] : zero.data();
        long bestScore = -1;
        uint8_t bestType = 0;
        for (uint8_t type = 0; type < 5; ++type) {
            long score = 0;
            for (size_t i = 0; i < rowBytes; ++i) {
                // Predictions use the unfiltered bytes of raw, which a decoder will have restored
                // by then; bytes left of the first pixel count as 0.
                const int a = i >= bpp ? row[i - bpp] : 0;
                const int b = up[i];
                const int c = i >= bpp ? up[i - bpp] : 0;
                int predicted = 0;
                switch (type) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = Paeth(a, b, c); break;
                default: break;
                }
                candidate[i] = static_cast<uint8_t>(row[i] - predicted);
                // The byte is weighed as a signed difference: 250 stands for -6 and adds 6.
                score += candidate[i] < 128 ? candidate[i] : 256 - candidate[i];
            }
            // The strict comparison keeps the lower filter type on a tie; -1 marks that no
            // candidate has been scored yet.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = type;
                best = candidate;
            }
        }
        out.push_back(bestType);
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data)
{
    // compressBound gives the worst-case size, so the buffer is large enough; compress2 then sets
    // size to the bytes really written, and the vector is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    const int rc = compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
    assert(rc == Z_OK);
    (void)rc;
    out.resize(size);
    return out;
}

// The chunk order matters: PLTE must come before tRNS, and both before IDAT. Empty palette or
// transparency data leaves its chunk out.
std::vector<uint8_t> Assemble(const std::vector<uint8_t>& ihdr, const std::vector<uint8_t>& plte,
                              const std::vector<uint8_t>& trns, const std::vector<uint8_t>& idat)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> out(signature, signature + 8);
    PutChunk(out, "IHDR", ihdr);
    if (!plte.empty()) PutChunk(out, "PLTE", plte);
    if (!trns.empty()) PutChunk(out, "tRNS", trns);
    PutChunk(out, "IDAT", idat);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    assert(rgba.size() == rowBytes * static_cast<size_t>(height));
    const std::vector<uint8_t> filtered = FilterRows(rgba, rowBytes, static_cast<size_t>(height), 4);
    return Assemble(Header(width, height, 8, 6), {}, {}, Compress(filtered));
}

// Each index must be below the palette's size; at 4 bits a larger value would spill into the
// neighbouring pixel.
std::vector<uint8_t> EncodePalettePng(int width, int height, const std::vector<uint8_t>& indices,
                                      const std::vector<uint32_t>& palette, int bitDepth)
{
    assert(bitDepth == 4 || bitDepth == 8);
    assert(!palette.empty() && palette.size() <= (1u << bitDepth));
    // Rounds up to whole bytes: 5 pixels at 4 bits are 20 bits and take 3 bytes, the last half
    // unused.
    const size_t rowBytes = (static_cast<size_t>(width) * bitDepth + 7) / 8;
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // palette images read best unfiltered
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            const uint8_t index = indices[static_cast<size_t>(y) * width + x];
            if (bitDepth == 8)
                row[x] = index;
            else
                row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        raw.insert(raw.end(), row.begin(), row.end());
    }
    std::vector<uint8_t> plte, trns;
    size_t lastTranslucent = 0;
    for (size_t i = 0; i < palette.size(); ++i) {
        plte.push_back(static_cast<uint8_t>(palette[i] >> 24));
        plte.push_back(static_cast<uint8_t>(palette[i] >> 16));
        plte.push_back(static_cast<uint8_t>(palette[i] >> 8));
        // Entries beyond the end of tRNS count as opaque, so it can stop after the last
        // translucent one. Alphas 0, 255, 128, 255 give lastTranslucent 3 and store 0, 255, 128; a
        // fully opaque palette stores nothing.
        if ((palette[i] & 0xFF) != 0xFF) lastTranslucent = i + 1;
    }
    for (size_t i = 0; i < lastTranslucent; ++i) trns.push_back(static_cast<uint8_t>(palette[i] & 0xFF));
    return Assemble(Header(width, height, bitDepth, 3), plte, trns, Compress(raw));
}

}  // namespace SkinArt
