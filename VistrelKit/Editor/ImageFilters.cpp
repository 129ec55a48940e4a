#include "ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orbel::vistrel::filters {

namespace {

// One box pass over a line of `n` pixels of CH floats, edges repeated.
template <int CH> void boxPass(const float* in, float* out, int n, int r) {
    if (r <= 0 || n <= 1) {
        std::copy(in, in + static_cast<std::ptrdiff_t>(n) * CH, out);
        return;
    }
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    const auto at = [&](int i) { return in + static_cast<std::ptrdiff_t>(std::clamp(i, 0, n - 1)) * CH; };
    float sum[CH] = {};
    for (int j = -r; j <= r; ++j) {
        const float* p = at(j);
        for (int c = 0; c < CH; ++c)
            sum[c] += p[c];
    }
    const auto step = [&](int i, const float* add, const float* drop) {
        float* o = out + static_cast<std::ptrdiff_t>(i) * CH;
        for (int c = 0; c < CH; ++c) {
            o[c] = sum[c] * scale;
            sum[c] += add[c] - drop[c];
        }
    };
    // Clamped reads only where the window reaches past an end; none in between.
    const int leftEnd = std::min(n, r);
    const int rightStart = std::max(leftEnd, n - r - 1);
    for (int i = 0; i < leftEnd; ++i)
        step(i, at(i + r + 1), at(i - r));
    for (int i = leftEnd; i < rightStart; ++i)
        step(i, in + static_cast<std::ptrdiff_t>(i + r + 1) * CH,
             in + static_cast<std::ptrdiff_t>(i - r) * CH);
    for (int i = rightStart; i < n; ++i)
        step(i, at(i + r + 1), at(i - r));
}

// Three passes along each row.
template <int CH> void blurRows(float* data, int width, int height, const std::array<int, 3>& radii) {
    std::vector<float> a(static_cast<std::size_t>(width) * CH);
    std::vector<float> b(a.size());
    for (int y = 0; y < height; ++y) {
        float* row = data + static_cast<std::ptrdiff_t>(y) * width * CH;
        boxPass<CH>(row, a.data(), width, radii[0]);
        boxPass<CH>(a.data(), b.data(), width, radii[1]);
        boxPass<CH>(b.data(), row, width, radii[2]);
    }
}

// One box pass down the columns, in place, sweeping whole rows so that memory is read in order. The
// original rows that the window still has to drop are kept in a ring of r + 1 rows.
void columnPass(float* data, int rowLength, int height, int r, std::vector<float>& sum,
                std::vector<float>& ring) {
    if (r <= 0 || height <= 1)
        return;
    const auto row = [&](int y) { return data + static_cast<std::ptrdiff_t>(y) * rowLength; };
    const auto slot = [&](int y) {
        return ring.data() + static_cast<std::ptrdiff_t>(y % (r + 1)) * rowLength;
    };
    ring.resize(static_cast<std::size_t>(r + 1) * rowLength);
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    std::fill(sum.begin(), sum.end(), 0.0f);
    float* s = sum.data();
    for (int j = -r; j <= r; ++j) {
        const float* in = row(std::clamp(j, 0, height - 1));
        for (int x = 0; x < rowLength; ++x)
            s[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        float* o = row(y);
        std::copy(o, o + rowLength, slot(y));
        for (int x = 0; x < rowLength; ++x)
            o[x] = s[x] * scale;
        if (y + 1 == height)
            break;
        // Rows below y are still the originals; rows at y - r and above were saved in the ring.
        const float* add = row(std::min(y + r + 1, height - 1));
        const float* drop = slot(std::max(y - r, 0));
        for (int x = 0; x < rowLength; ++x)
            s[x] += add[x] - drop[x];
    }
}

} // namespace

std::array<int, 3> boxRadii(double sigma) {
    if (!(sigma > 0) || !std::isfinite(sigma))
        return {0, 0, 0};
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double mIdeal =
        (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const long m = std::lround(mIdeal);
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[static_cast<std::size_t>(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

void boxBlur(std::vector<float>& data, int width, int height, int channels, double sigma) {
    const auto radii = boxRadii(sigma);
    if (width <= 0 || height <= 0 || (radii[0] == 0 && radii[1] == 0 && radii[2] == 0))
        return;
    if (channels == 4)
        blurRows<4>(data.data(), width, height, radii);
    else if (channels == 1)
        blurRows<1>(data.data(), width, height, radii);
    else
        return;

    const int rowLength = width * channels;
    std::vector<float> sum(static_cast<std::size_t>(rowLength));
    std::vector<float> ring;
    for (const int r : radii)
        columnPass(data.data(), rowLength, height, r, sum, ring);
}

BlurredImage::BlurredImage(const QImage& source, const QRect& area, double sigma) {
    if (source.isNull() || area.isEmpty() || !std::isfinite(sigma))
        return;
    sigma = std::max(0.0, sigma);

    // A wide blur loses nothing on a coarser grid: keep six to twelve coarse pixels per sigma, enough
    // for the bilinear reading between them to leave no visible facets.
    m_factor = std::max(1, static_cast<int>(std::floor(sigma / 6)));
    const double coarseSigma = sigma / m_factor;
    const auto radii = boxRadii(coarseSigma);
    // Enough coarse pixels around the area for the three boxes and the bilinear neighbour to read
    // real values, never the repeated edge of the coarse buffer.
    const int margin = radii[0] + radii[1] + radii[2] + 1;
    const int k = m_factor;

    m_origin = QPoint(area.left() - margin * k, area.top() - margin * k);
    m_width = (area.width() + k - 1) / k + 2 * margin + 1;
    m_height = (area.height() + k - 1) / k + 2 * margin + 1;

    const int imageW = source.width();
    const int imageH = source.height();
    const int spanX0 = m_origin.x();
    const int spanX1 = m_origin.x() + m_width * k; // exclusive
    const int spanY0 = m_origin.y();
    const int spanY1 = m_origin.y() + m_height * k;
    const int xa = std::clamp(spanX0, 0, imageW - 1);
    const int xb = std::clamp(spanX1 - 1, 0, imageW - 1);
    const int ya = std::clamp(spanY0, 0, imageH - 1);
    const int yb = std::clamp(spanY1 - 1, 0, imageH - 1);

    // Only the part of the image the blur reads, as premultiplied ARGB.
    QImage pixels;
    QPoint pixelsOrigin(0, 0);
    if (source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_RGB32) {
        pixels = source;
    } else {
        pixels = source.copy(QRect(QPoint(xa, ya), QPoint(xb, yb)))
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        pixelsOrigin = QPoint(xa, ya);
    }
    if (pixels.isNull())
        return;

    // Each coarse row: first the k source rows added up column by column (rows beyond the image
    // repeat its first or last row), then each coarse pixel's k columns from running sums, columns
    // beyond the image repeating its first or last column.
    const int cols = xb - xa + 1;
    const bool opaqueSource = pixels.format() == QImage::Format_RGB32;
    std::vector<std::uint32_t> columnSums(static_cast<std::size_t>(cols) * 4);
    std::vector<std::uint64_t> prefix(static_cast<std::size_t>(cols + 1) * 4);
    m_data.assign(static_cast<std::size_t>(m_width) * m_height * 4, 0.0f);
    const float norm = 1.0f / (static_cast<float>(k) * static_cast<float>(k));

    for (int v = 0; v < m_height; ++v) {
        std::fill(columnSums.begin(), columnSums.end(), 0u);
        const int y0 = spanY0 + v * k;
        for (int y = y0; y < y0 + k;) {
            const int row = std::clamp(y, 0, imageH - 1);
            // Rows past an edge all read the edge row: add it once for all of them.
            int repeat = 1;
            if (y < 0 || y >= imageH - 1)
                repeat = y < 0 ? std::min(-y, y0 + k - y) : y0 + k - y;
            repeat = std::max(repeat, 1);
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(row - pixelsOrigin.y())) +
                               (xa - pixelsOrigin.x());
            const auto times = static_cast<std::uint32_t>(repeat);
            std::uint32_t* sums = columnSums.data();
            for (int i = 0; i < cols; ++i) {
                const QRgb p = line[i];
                sums[4 * i + 0] += (opaqueSource ? 255u : (p >> 24)) * times;
                sums[4 * i + 1] += ((p >> 16) & 0xffu) * times;
                sums[4 * i + 2] += ((p >> 8) & 0xffu) * times;
                sums[4 * i + 3] += (p & 0xffu) * times;
            }
            y += repeat;
        }
        for (int i = 0; i < cols * 4; ++i)
            prefix[static_cast<std::size_t>(i + 4)] =
                prefix[static_cast<std::size_t>(i)] + columnSums[static_cast<std::size_t>(i)];

        float* out = m_data.data() + static_cast<std::ptrdiff_t>(v) * m_width * 4;
        for (int u = 0; u < m_width; ++u) {
            const int c0 = spanX0 + u * k;
            const int c1 = c0 + k;
            const auto before = static_cast<std::uint64_t>(std::clamp(std::min(c1, 0) - c0, 0, k));
            const auto after = static_cast<std::uint64_t>(std::clamp(c1 - std::max(c0, imageW), 0, k));
            const int in0 = std::max(c0, 0);
            const int in1 = std::min(c1, imageW);
            for (int c = 0; c < 4; ++c) {
                // Only reached past an edge, and then xa or xb is that edge.
                std::uint64_t sum = before * columnSums[static_cast<std::size_t>(c)] +
                                    after * columnSums[static_cast<std::size_t>((cols - 1) * 4 + c)];
                if (in1 > in0)
                    sum += prefix[static_cast<std::size_t>((in1 - xa) * 4 + c)] -
                           prefix[static_cast<std::size_t>((in0 - xa) * 4 + c)];
                out[u * 4 + c] = static_cast<float>(static_cast<double>(sum)) * norm;
            }
        }
    }

    boxBlur(m_data, m_width, m_height, 4, coarseSigma);
}

void BlurredImage::coarseAt(double x, double y, int& ix, int& iy, float& fx, float& fy) const {
    const double cx = std::clamp((x - m_origin.x()) / m_factor - 0.5, 0.0, m_width - 1.0);
    const double cy = std::clamp((y - m_origin.y()) / m_factor - 0.5, 0.0, m_height - 1.0);
    ix = std::min(static_cast<int>(cx), m_width - 2 < 0 ? 0 : m_width - 2);
    iy = std::min(static_cast<int>(cy), m_height - 2 < 0 ? 0 : m_height - 2);
    fx = static_cast<float>(cx - ix);
    fy = static_cast<float>(cy - iy);
}

std::array<float, 4> BlurredImage::sample(double x, double y) const {
    std::array<float, 4> result{0, 0, 0, 0};
    if (!isValid())
        return result;
    int ix = 0, iy = 0;
    float fx = 0, fy = 0;
    coarseAt(x, y, ix, iy, fx, fy);
    const int ix1 = std::min(ix + 1, m_width - 1);
    const int iy1 = std::min(iy + 1, m_height - 1);
    const auto at = [&](int cx, int cy, int c) {
        return m_data[(static_cast<std::size_t>(cy) * m_width + cx) * 4 + c];
    };
    for (int c = 0; c < 4; ++c) {
        const float top = at(ix, iy, c) * (1 - fx) + at(ix1, iy, c) * fx;
        const float bottom = at(ix, iy1, c) * (1 - fx) + at(ix1, iy1, c) * fx;
        result[static_cast<std::size_t>(c)] = top * (1 - fy) + bottom * fy;
    }
    return result;
}

QImage BlurredImage::render(const QRect& rect) const {
    QImage out(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || !isValid())
        return {};
    const int width = rect.width();
    // Bilinear reading split in two: each coarse row is first read along x for every output
    // column (once, since k output rows share it), then each output row mixes two such rows.
    std::vector<int> columns(static_cast<std::size_t>(width));
    std::vector<float> columnWeights(columns.size());
    for (int x = 0; x < width; ++x) {
        int ix = 0, iy = 0;
        float fx = 0, fy = 0;
        coarseAt(rect.left() + x + 0.5, m_origin.y() + 0.5 * m_factor, ix, iy, fx, fy);
        columns[static_cast<std::size_t>(x)] = ix;
        columnWeights[static_cast<std::size_t>(x)] = fx;
    }
    const auto readRow = [&](int coarseRow, std::vector<float>& into) {
        const float* row = m_data.data() + static_cast<std::size_t>(coarseRow) * m_width * 4;
        for (int x = 0; x < width; ++x) {
            const int ix = columns[static_cast<std::size_t>(x)];
            const float* a = row + static_cast<std::ptrdiff_t>(ix) * 4;
            const float* b = row + static_cast<std::ptrdiff_t>(std::min(ix + 1, m_width - 1)) * 4;
            const float w = columnWeights[static_cast<std::size_t>(x)];
            for (int c = 0; c < 4; ++c)
                into[static_cast<std::size_t>(x * 4 + c)] = a[c] + (b[c] - a[c]) * w;
        }
    };
    std::vector<float> upper(static_cast<std::size_t>(width) * 4);
    std::vector<float> lower(upper.size());
    int upperRow = -1;
    for (int y = 0; y < rect.height(); ++y) {
        int ix = 0, iy = 0;
        float fx = 0, fy = 0;
        coarseAt(m_origin.x() + 0.5 * m_factor, rect.top() + y + 0.5, ix, iy, fx, fy);
        if (iy != upperRow) {
            if (iy == upperRow + 1 && upperRow >= 0)
                upper.swap(lower);
            else
                readRow(iy, upper);
            readRow(std::min(iy + 1, m_height - 1), lower);
            upperRow = iy;
        }
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const float* a = upper.data();
        const float* b = lower.data();
        for (int x = 0; x < width; ++x) {
            std::array<float, 4> v;
            for (int c = 0; c < 4; ++c)
                v[static_cast<std::size_t>(c)] = a[4 * x + c] + (b[4 * x + c] - a[4 * x + c]) * fy;
            line[x] = packPremultiplied(v);
        }
    }
    return out;
}

} // namespace orbel::vistrel::filters
