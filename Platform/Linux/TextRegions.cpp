#include "TextRegions.h"

#include <algorithm>

namespace orbel::platform::linuxbackend {

namespace {

// Grey levels a row or column may vary by and still count as one colour (noise, soft shadows).
constexpr int kTolerance = 16;
// Blocks are apart when this much flat colour lies between them: more than the spacing of the
// lines of a paragraph and the space between words, less than the margins between panes.
constexpr int kBlockRowGap = 10;
constexpr int kBlockColumnGap = 20;
// Thinner ink is rules and specks, not text.
constexpr int kMinInk = 4;

struct Span {
    int start;
    int end; // exclusive
    int size() const { return end - start; }
};

// Whether each row of `area` is of one colour.
std::vector<bool> flatRows(const QImage& page, const QRect& area) {
    std::vector<bool> flat(static_cast<std::size_t>(area.height()));
    for (int y = 0; y < area.height(); ++y) {
        const uchar* row = page.constScanLine(area.top() + y) + area.left();
        const auto [low, high] = std::minmax_element(row, row + area.width());
        flat[static_cast<std::size_t>(y)] = *high - *low <= kTolerance;
    }
    return flat;
}

// Whether each column of `area` is of one colour.
std::vector<bool> flatColumns(const QImage& page, const QRect& area) {
    std::vector<uchar> low(static_cast<std::size_t>(area.width()), 255);
    std::vector<uchar> high(static_cast<std::size_t>(area.width()), 0);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = page.constScanLine(y) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            low[x] = std::min(low[x], row[x]);
            high[x] = std::max(high[x], row[x]);
        }
    }
    std::vector<bool> flat(static_cast<std::size_t>(area.width()));
    for (std::size_t x = 0; x < flat.size(); ++x)
        flat[x] = high[x] - low[x] <= kTolerance;
    return flat;
}

// The runs of non-flat lines, runs closer than `minGap` joined into one.
std::vector<Span> inkRuns(const std::vector<bool>& flat, int minGap) {
    std::vector<Span> runs;
    const int count = static_cast<int>(flat.size());
    for (int i = 0; i < count;) {
        if (flat[static_cast<std::size_t>(i)]) {
            ++i;
            continue;
        }
        int end = i;
        while (end < count && !flat[static_cast<std::size_t>(end)])
            ++end;
        if (!runs.empty() && i - runs.back().end < minGap)
            runs.back().end = end;
        else
            runs.push_back({i, end});
        i = end;
    }
    return runs;
}

int medianHeight(const std::vector<Span>& lines) {
    std::vector<int> heights;
    for (const Span& line : lines) {
        if (line.size() >= kMinInk)
            heights.push_back(line.size());
    }
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

// Cuts a block into bands of about `bandHeight` between its lines. A line taller than a band
// stays whole.
void addBands(const QRect& block, const std::vector<Span>& lines, int lineHeight, int bandHeight,
              std::vector<TextRegion>& out) {
    std::size_t first = 0;
    while (first < lines.size()) {
        std::size_t last = first;
        while (last + 1 < lines.size() && lines[last + 1].end - lines[first].start <= bandHeight)
            ++last;
        // Each band takes half of the flat rows on either side of it, so bands meet.
        const int top = first == 0 ? 0 : (lines[first - 1].end + lines[first].start) / 2;
        const int bottom =
            last + 1 == lines.size() ? block.height() : (lines[last].end + lines[last + 1].start) / 2;
        out.push_back({QRect(block.left(), block.top() + top, block.width(), bottom - top), lineHeight});
        first = last + 1;
    }
}

int lineHeightIn(const QImage& page, const QRect& block) {
    return medianHeight(inkRuns(flatRows(page, block), 1));
}

// The blocks of a band side by side. The space between the words of large text is wider than
// the fixed gap but stays below one and a half times the height of their lines, so neighbours
// that close are one block.
std::vector<Span> blockColumns(const QImage& page, const QRect& band) {
    std::vector<Span> blocks;
    int lastLineHeight = 0;
    for (const Span cols : inkRuns(flatColumns(page, band), kBlockColumnGap)) {
        const int lineHeight =
            lineHeightIn(page, QRect(band.left() + cols.start, band.top(), cols.size(), band.height()));
        if (!blocks.empty() && cols.start - blocks.back().end < std::min(lineHeight, lastLineHeight) * 3 / 2)
            blocks.back().end = cols.end;
        else
            blocks.push_back(cols);
        lastLineHeight = lineHeight;
    }
    return blocks;
}

// Recursive cut along flat rows, then flat columns, until a block has neither.
void cut(const QImage& page, const QRect& area, int bandHeight, std::vector<TextRegion>& out) {
    for (const Span rows : inkRuns(flatRows(page, area), kBlockRowGap)) {
        const QRect band(area.left(), area.top() + rows.start, area.width(), rows.size());
        for (const Span cols : blockColumns(page, band)) {
            const QRect block(band.left() + cols.start, band.top(), cols.size(), band.height());
            if (block != area) {
                cut(page, block, bandHeight, out);
                continue;
            }
            const std::vector<Span> lines = inkRuns(flatRows(page, block), 1);
            const int lineHeight = medianHeight(lines);
            if (lineHeight > 0 && block.width() >= kMinInk)
                addBands(block, lines, lineHeight, bandHeight, out);
        }
    }
}

} // namespace

std::vector<TextRegion> findTextRegions(const QImage& page, int bandHeight) {
    std::vector<TextRegion> regions;
    if (page.isNull() || page.format() != QImage::Format_Grayscale8)
        return regions;
    cut(page, page.rect(), bandHeight, regions);
    return regions;
}

} // namespace orbel::platform::linuxbackend
