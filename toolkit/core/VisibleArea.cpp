// Visible pixels of a frame as banded rectangles.
#include "toolkit/core/VisibleArea.h"

namespace {

// The half-open runs [left, right) of one row's visible pixels.
void RowRuns(const PixelBufferView& frame, int y, std::vector<Point>& runs)
{
    runs.clear();
    const PremultipliedBgra* row = frame.Row(y);
    int x = 0;
    while (x < frame.width) {
        while (x < frame.width && (row[x] >> 24) == 0) ++x;
        if (x == frame.width) break;
        int left = x;
        while (x < frame.width && (row[x] >> 24) != 0) ++x;
        runs.push_back({left, x});
    }
}

}  // namespace

std::vector<Rect> VisibleArea(const PixelBufferView& frame)
{
    std::vector<Rect> area;
    std::vector<Point> band, runs;
    size_t bandStart = 0;  // index in `area` of the current band's first rectangle
    for (int y = 0; y < frame.height; ++y) {
        RowRuns(frame, y, runs);
        if (y > 0 && runs == band && !runs.empty()) {
            // Same runs as the row above: the band grows down by one row.
            for (size_t i = bandStart; i < area.size(); ++i) area[i].bottom = y + 1;
            continue;
        }
        band = runs;
        bandStart = area.size();
        for (Point run : runs) area.push_back({run.x, y, run.y, y + 1});
    }
    return area;
}
