/*
 * Helps a one-colour icon stand out on whatever lies behind it. borderColour estimates the ground
 * from an image, markColourOn picks black or white for a ground, and tinted fills the icon with a
 * colour; the functions share no state, and the caller joins them.
 */
#include "TemplateIcon.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace orbel::platform::linuxbackend::templateicon {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

QColor markColourOn(const QColor& background) {
    const double luminance = relativeLuminance(background);
    // Contrast is (lighter + 0.05) / (darker + 0.05), with white at 1 and black at 0. Grey 128 has
    // luminance of about 0.216, giving 3.9 against white and 5.3 against black, so black is
    // chosen.
    const double againstWhite = 1.05 / (luminance + 0.05);
    const double againstBlack = (luminance + 0.05) / 0.05;
    return againstWhite > againstBlack ? QColor(Qt::white) : QColor(Qt::black);
}

QColor borderColour(const QImage& image) {
    if (image.isNull())
        return QColor();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double red = 0, green = 0, blue = 0;
    int count = 0;
    auto add = [&](int x, int y) {
        const QRgb pixel = rgb.pixel(x, y);
        red += qRed(pixel);
        green += qGreen(pixel);
        blue += qBlue(pixel);
        ++count;
    };
    const int right = rgb.width() - 1;
    const int bottom = rgb.height() - 1;
    for (int x = 0; x <= right; ++x) {
        add(x, 0);
        if (bottom > 0)
            add(x, bottom);
    }
    // The rows above already counted the corners. The checks on `bottom` and `right` keep an image
    // one pixel high or wide from counting pixels twice.
    for (int y = 1; y < bottom; ++y) {
        add(0, y);
        if (right > 0)
            add(right, y);
    }
    return QColor(qRound(red / count), qRound(green / count), qRound(blue / count));
}

QIcon tinted(const QIcon& mask, const QColor& colour) {
    QIcon result;
    for (const QSize& size : mask.availableSizes()) {
        QPixmap pixmap = mask.pixmap(size);
        QPainter painter(&pixmap);
        // SourceIn scales the fill by the alpha already there, so transparent pixels stay
        // transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace orbel::platform::linuxbackend::templateicon
