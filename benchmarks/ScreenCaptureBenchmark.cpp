// Freezing a whole 2560×1440 screen, through shared memory and through plain GetImage.
// Needs an X server of that size: ORBEL_XVFB_SCREEN=2560x1440x24 scripts/with-x11 <benchmark>.
#include "Platform/Linux/LinuxOwnWindows.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "Platform/Linux/LinuxScreens.h"
#include "Platform/Linux/StderrLog.h"
#include "Platform/Linux/X11Connection.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace orbel::platform;

// Times freeze() alone: the screens, the own-windows helper and the capture object are created
// once, before the loop. Shared memory is chosen when the capture is constructed, the cursor on
// each call.
void freeze(benchmark::State& state, bool sharedMemory, bool cursor) {
    if (!linuxbackend::X11Connection::get()) {
        state.SkipWithError("needs an X11 display");
        return;
    }
    auto screens = std::make_shared<linuxbackend::LinuxScreens>();
    linuxbackend::LinuxScreenCapture capture(screens, std::make_shared<linuxbackend::LinuxOwnWindows>(),
                                             std::make_shared<linuxbackend::StderrLog>(),
                                             linuxbackend::LinuxScreenCapture::Options{sharedMemory, {}});
    QSize size;
    for (auto _ : state) {
        const auto frozen = capture.freeze(FreezeOptions{cursor});
        // Returns at once, so a failed run reports the capture's own message and gets no label.
        if (!frozen) {
            state.SkipWithError(frozen.message.toStdString().c_str());
            return;
        }
        // Only the first display is recorded, so with several screens the label gives the size of
        // that one.
        size = frozen->displays.front().image.size();
        // constBits() reads the pixels without the detaching copy that bits() could cause inside
        // the timed loop.
        benchmark::DoNotOptimize(frozen->displays.front().image.constBits());
    }
    // Names the path the capture reports using, not the one requested: a shared memory run
    // labelled "2560x1440 get_image" did not measure shared memory.
    state.SetLabel(QString("%1x%2 %3")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(capture.sharedMemoryInUse() ? "shm" : "get_image")
                       .toStdString());
}

void BM_FreezeSharedMemory(benchmark::State& state) {
    freeze(state, true, false);
}
void BM_FreezeSharedMemoryWithCursor(benchmark::State& state) {
    freeze(state, true, true);
}
void BM_FreezePlainGetImage(benchmark::State& state) {
    freeze(state, false, false);
}

BENCHMARK(BM_FreezeSharedMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreezeSharedMemoryWithCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreezePlainGetImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // No platform is preset here, unlike in the render benchmark, since freezing needs a real X
    // display.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
