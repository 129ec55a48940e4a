#pragma once

#include "OrbelCore/RawEnum.h"

#include <QHashFunctions>

namespace orbel::vistrel {

// What an annotation draws.
enum class AnnotationKind { arrow, line, rectangle, ellipse, text, highlight, redact, counter };

// Thickness class of an annotation; stored as 0, 1 or 2. Its lengths in points belong to the renderer.
enum class StrokeSize { small = 0, medium = 1, large = 2 };

// How a redaction hides what lies under it.
enum class RedactStyle { pixelate, blur, solid };

// Export density: one pixel per point, or the capture's own pixel scale.
enum class OutputScale { points, retina };

enum class ImageFormat { png, jpeg };

// "png" or "jpg": the file extension, which differs from the stored raw value for JPEG.
inline QString fileExtension(ImageFormat format) {
    return format == ImageFormat::jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
}

inline size_t qHash(AnnotationKind v, size_t seed = 0) {
    return ::qHash(static_cast<int>(v), seed);
}
inline size_t qHash(StrokeSize v, size_t seed = 0) {
    return ::qHash(static_cast<int>(v), seed);
}
inline size_t qHash(RedactStyle v, size_t seed = 0) {
    return ::qHash(static_cast<int>(v), seed);
}
inline size_t qHash(OutputScale v, size_t seed = 0) {
    return ::qHash(static_cast<int>(v), seed);
}
inline size_t qHash(ImageFormat v, size_t seed = 0) {
    return ::qHash(static_cast<int>(v), seed);
}

} // namespace orbel::vistrel

namespace orbel {

template <> struct EnumTable<vistrel::AnnotationKind> {
    using K = vistrel::AnnotationKind;
    static constexpr std::array cases{
        std::pair{K::arrow, "arrow"},         std::pair{K::line, "line"},
        std::pair{K::rectangle, "rectangle"}, std::pair{K::ellipse, "ellipse"},
        std::pair{K::text, "text"},           std::pair{K::highlight, "highlight"},
        std::pair{K::redact, "redact"},       std::pair{K::counter, "counter"},
    };
};

template <> struct EnumTable<vistrel::StrokeSize> {
    using S = vistrel::StrokeSize;
    static constexpr std::array cases{std::pair{S::small, 0}, std::pair{S::medium, 1},
                                      std::pair{S::large, 2}};
};

template <> struct EnumTable<vistrel::RedactStyle> {
    using R = vistrel::RedactStyle;
    static constexpr std::array cases{std::pair{R::pixelate, "pixelate"}, std::pair{R::blur, "blur"},
                                      std::pair{R::solid, "solid"}};
};

template <> struct EnumTable<vistrel::OutputScale> {
    using O = vistrel::OutputScale;
    static constexpr std::array cases{std::pair{O::points, "points"}, std::pair{O::retina, "retina"}};
};

template <> struct EnumTable<vistrel::ImageFormat> {
    using F = vistrel::ImageFormat;
    static constexpr std::array cases{std::pair{F::png, "png"}, std::pair{F::jpeg, "jpeg"}};
};

} // namespace orbel
