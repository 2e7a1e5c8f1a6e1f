// The decoded image the painter draws: premultiplied BGRA pixels, kept as runs of one colour a
// row or as every pixel. Apart from the decoder, so that drawing needs no decoder.
#pragma once

#include "toolkit/core/Geometry.h"
#include "toolkit/core/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A decoded image: premultiplied BGRA pixels, row after row, kept in one of two forms. Flat art,
// as skin pictures mostly are, keeps each row as runs of one colour, a fraction of the pixels'
// size; any other image keeps every pixel.
struct TImageInfoUI {
    struct PixelsFree {
        void operator()(PremultipliedBgra* p) const;
    };
    int nWidth = 0;
    int nHeight = 0;
    bool bAlpha = false;  // some pixel has alpha below 255
    // Every pixel; null for an image kept as runs.
    std::unique_ptr<PremultipliedBgra[], PixelsFree> pPixels;
    // The runs: row y's are [rowRuns[y], rowRuns[y + 1]), each a colour and its length.
    std::vector<uint32_t> rowRuns;
    std::vector<PremultipliedBgra> runColours;
    std::vector<uint16_t> runLengths;

    // `count` pixels of row y from column x (all within the image): a pointer into the pixels,
    // or into `scratch` (room for `count`), where an image kept as runs spells them out.
    const PremultipliedBgra* Span(int y, int x, int count, PremultipliedBgra* scratch) const;
    // For an image kept as runs: visit(offset, length, colour) for each run's part among the
    // `count` pixels of row y from column x, in order; offsets count from x.
    template <typename Visit>
    void ForEachRun(int y, int x, int count, Visit&& visit) const
    {
        size_t i = rowRuns[static_cast<size_t>(y)];
        const size_t end = rowRuns[static_cast<size_t>(y) + 1];
        int at = 0;  // where run i starts
        while (i < end && at + runLengths[i] <= x) at += runLengths[i++];
        int skip = x - at, done = 0;
        for (; done < count && i < end; ++i) {
            const int n = runLengths[i] - skip < count - done ? runLengths[i] - skip : count - done;
            visit(done, n, runColours[i]);
            done += n;
            skip = 0;
        }
    }
    PremultipliedBgra At(int x, int y) const;
    bool IsRuns() const { return !pPixels; }

    // Parts of the image filtered to another size, kept for the next frame, which draws them at
    // the same sizes: a window at 150 % filters each picture once, not on every repaint.
    struct FilteredPiece {
        Rect rcSource;
        Size szDest;
        std::vector<PremultipliedBgra> pixels;
    };
    mutable std::vector<FilteredPiece> filtered;  // the most recently made last
};
