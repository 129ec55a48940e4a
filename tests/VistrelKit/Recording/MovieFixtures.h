#pragma once

#include "VistrelKit/Recording/VideoWriter.h"
#include "tests/support/SimTest.h"

#include <QImage>

#include <cmath>
#include <functional>

namespace orbel::vistrel::test {

inline QImage filled(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Far apart in hue, so each survives compression and palettes recognisably.
inline QColor colourOf(int index) {
    return QColor::fromHsv((index * 47) % 360, 255, 255);
}

inline bool near(QRgb pixel, const QColor& colour, int tolerance = 40) {
    return std::abs(qRed(pixel) - colour.red()) < tolerance &&
           std::abs(qGreen(pixel) - colour.green()) < tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) < tolerance;
}

// Writes a movie of `count` frames taken `fps` times a second, frame k drawn by `draw(k)`; runs the
// simulated queues to finish it.
inline MovieResult writeMovie(orbel::platform::sim::SimScheduler& scheduler, const QString& path, QSize size,
                              int count, double fps, const std::function<QImage(int)>& draw) {
    MovieWriterOrError made = VideoWriter::create(path, size, fps);
    if (!made.writer)
        return {MovieResult::Status::failed, made.error};
    for (int k = 0; k < count; ++k)
        made.writer->append({draw(k), 100.0 + k / fps});
    MovieResult result{MovieResult::Status::failed, "never finished"};
    made.writer->finish([&](MovieResult r) { result = r; });
    scheduler.drain();
    return result;
}

} // namespace orbel::vistrel::test
