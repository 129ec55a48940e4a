// From a capture request to every selection overlay painted with the frozen screen: freeze,
// window list, overlay windows mapped and their first paint. Needs an X server:
// ORBEL_XVFB_SCREEN=2560x1440x24 scripts/with-x11 build/benchmarks/overlay_benchmark
#include "OrbelCore/AppContext.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/ScreenCapture.h"
#include "Platform/Services.h"
#include "VistrelKit/Capture/FrozenDisplay.h"
#include "VistrelKit/Capture/OverlaySession.h"
#include "VistrelKit/Capture/OverlayView.h"
#include "VistrelKit/Capture/OverlayWindow.h"
#include "VistrelKit/Capture/OverlayWindowPool.h"
#include "VistrelKit/Capture/WindowLocator.h"
#include "VistrelKit/Settings/AppSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace orbel;

// Counts the overlay views' paints.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_RequestToPaintedOverlay(benchmark::State& state) {
    if (!platform::linuxbackend::X11Connection::get()) {
        state.SkipWithError("needs an X11 display");
        return;
    }
    AppContext context;
    vistrel::AppSettings& settings = context.model<vistrel::AppSettings>();
    // Kept between captures, as the tool keeps it.
    vistrel::OverlayWindowPool pool;
    std::vector<double> samples;
    QSize size;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto frozen = platform::service<platform::ScreenCapture>().freeze({});
        if (!frozen) {
            state.SkipWithError(frozen.message.toStdString().c_str());
            return;
        }
        vistrel::OverlaySession session({vistrel::CaptureMode::area, vistrel::frozenDisplays(*frozen),
                                         vistrel::windowlocator::capturable(frozen->windows)},
                                        pool, settings, context.toast(), [](vistrel::OverlayOutcome) {});
        PaintCounter counter;
        session.start();
        for (vistrel::OverlayWindow* window : session.overlays())
            window->view().installEventFilter(&counter);
        const int wanted = int(session.overlays().size());
        while (counter.paints < wanted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = clock.nsecsElapsed() / 1e6;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000);
        size = frozen->displays.front().image.size();
        session.finish(vistrel::outcome::Cancelled{});
        QCoreApplication::processEvents();
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, std::size_t(q * samples.size()))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.SetLabel(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}

BENCHMARK(BM_RequestToPaintedOverlay)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Settings and data of a scratch home, not the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    QApplication app(argc, argv);
    orbel::platform::linuxbackend::installLinuxPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orbel::platform::Services::clear();
    return 0;
}
