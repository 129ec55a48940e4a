#pragma once

#include "Platform/Linux/X11Connection.h"
#include "ScreenWatcher.h"
#include "Statistics.h"
#include "WhileOurLoopRuns.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <initializer_list>

// What the benchmarks of our full-screen windows share: the backdrop another client lays over
// the screen, and running that client beside our own event loop.
namespace orbel::bench {

// Something like a page of a document: text and a few coloured blocks.
inline QImage backdropTile() {
    QImage tile(256, 192, QImage::Format_RGB32);
    tile.fill(QColor(236, 236, 232));
    QPainter painter(&tile);
    painter.fillRect(QRect(12, 12, 90, 60), QColor(70, 120, 190));
    painter.fillRect(QRect(150, 120, 80, 50), QColor(200, 90, 60));
    painter.setPen(QColor(30, 30, 30));
    for (int line = 0; line < 8; ++line)
        painter.drawText(QPoint(110, 24 + line * 14), QStringLiteral("Relatório 2026 — linha %1").arg(line));
    return tile;
}

// A shortcut as a person types it: the modifiers go down, then the key; the request is the
// moment the key goes down.
inline Clock::time_point typeShortcut(ScreenWatcher& watcher, std::initializer_list<std::uint8_t> modifiers,
                                      std::uint8_t key) {
    for (const std::uint8_t modifier : modifiers)
        watcher.key(modifier, true);
    watcher.sync();
    const Clock::time_point request = Clock::now();
    watcher.key(key, true);
    watcher.key(key, false);
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier)
        watcher.key(*modifier, false);
    return request;
}

// The median and 95th percentile of the samples, and the machine's load, as counters.
inline void reportTimes(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["p95_ms"] = quantile(ms, 0.95);
    state.counters["load_avg_1min"] = loadAverage();
}

// The screen's size as the benchmark's label.
inline void labelWithScreenSize(benchmark::State& state, const ScreenWatcher& watcher) {
    state.SetLabel(QStringLiteral("%1x%2")
                       .arg(watcher.screenSize().width())
                       .arg(watcher.screenSize().height())
                       .toStdString());
}

inline bool needsX11(benchmark::State& state) {
    if (platform::linuxbackend::X11Connection::get())
        return true;
    state.SkipWithError("needs an X11 display (scripts/with-x11)");
    return false;
}

} // namespace orbel::bench
