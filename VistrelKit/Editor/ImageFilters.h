#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <array>
#include <vector>

// Separable blur filters on plain float buffers and on images, shared by the redactions and the
// drop shadows. A Gaussian is approximated by three successive box filters per axis, which costs the
// same whatever the radius.
namespace orbel::vistrel::filters {

// Radii of three box filters whose succession approximates a Gaussian of `sigma` (all 0 for a
// sigma too small to blur anything).
std::array<int, 3> boxRadii(double sigma);

// Blurs a buffer of `width` × `height` pixels of `channels` (1 or 4) interleaved floats in place. Samples
// beyond the buffer's edges repeat the edge pixel; callers that need another edge rule leave a
// margin of at least the sum of boxRadii(sigma) around what they read back.
void boxBlur(std::vector<float>& data, int width, int height, int channels, double sigma);

// A Gaussian blur of `source` extended infinitely by repeating its edge pixels, evaluated anywhere
// inside `area` (pixel coordinates of the source; the area may reach beyond the image). Large blurs
// are computed on a proportionally coarser grid and interpolated, which keeps time and memory
// bounded however wide the radius.
class BlurredImage {
public:
    BlurredImage(const QImage& source, const QRect& area, double sigma);

    bool isValid() const { return !m_data.empty(); }

    // Premultiplied ARGB (0...255 floats, order a, r, g, b) at a point in source pixel coordinates,
    // pixel centres at i + 0.5, interpolated bilinearly.
    std::array<float, 4> sample(double x, double y) const;

    // The blurred pixels of `rect` (inside `area`) as a premultiplied ARGB image of its size.
    QImage render(const QRect& rect) const;

private:
    // One coarse pixel covers m_factor × m_factor source pixels; coarse pixel (0, 0) starts at m_origin.
    int m_factor = 1;
    QPoint m_origin;
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_data;

    void coarseAt(double x, double y, int& ix, int& iy, float& fx, float& fy) const;
};

// Packs premultiplied a, r, g, b floats into a pixel, keeping the colour within the alpha.
inline QRgb packPremultiplied(const std::array<float, 4>& argb) {
    const auto byte = [](float v, float limit) {
        return static_cast<int>(std::clamp(v, 0.0f, limit) + 0.5f);
    };
    const int a = byte(argb[0], 255);
    const float top = static_cast<float>(a);
    return qRgba(byte(argb[1], top), byte(argb[2], top), byte(argb[3], top), a);
}

} // namespace orbel::vistrel::filters
