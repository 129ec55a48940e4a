#pragma once

#include "Platform/Result.h"

#include <QSize>
#include <QString>

#include <vector>

namespace orbel::vistrel::GIFMaker {

inline constexpr int kFramesPerSecond = 12;
inline constexpr int kMaximumSide = 960;

// The movie times the frames are taken at: trunc(duration × 12) of them, at least one, 1/12 s apart.
std::vector<double> sampleTimes(double duration);
// The movie's size fitted inside 960 × 960, keeping its proportions; smaller sizes stay.
QSize fittedSize(QSize movie);

// Turns a movie into an endlessly looping GIF at 12 frames per second, each frame shown for
// 1/12 s, holding one frame at a time. Slow: never on the main thread. On failure no GIF is left.
platform::Result make(const QString& moviePath, const QString& gifPath);

} // namespace orbel::vistrel::GIFMaker
