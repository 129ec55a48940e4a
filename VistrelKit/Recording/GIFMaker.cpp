#include "GIFMaker.h"

#include "GifEncoding.h"
#include "MovieReader.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orbel::vistrel::GIFMaker {

namespace {
// A frame may come from this long before or after the time it stands for.
constexpr double kTolerance = 1.0 / 24.0;

// The decoded frame nearest each sample time, in order, within the tolerance. Where the movie
// dropped frames and none lies that near, the last frame before the time is held (or, before the
// first frame, the first is shown early), so the GIF lasts as long as the movie.
class FrameSampler {
public:
    FrameSampler(MovieReader& reader, std::vector<double> times)
        : m_reader(reader), m_times(std::move(times)) {}

    // Calls `use` once for each sample time, unless the movie has no frame at all.
    template <typename Use> void run(Use&& use) {
        std::size_t index = 0;
        std::optional<DecodedFrame> previous;
        auto choose = [&](const DecodedFrame* later) {
            const double time = m_times[index];
            const bool laterIsNear = later && later->time - time <= kTolerance;
            const bool laterIsNearer = later && (!previous || later->time - time < time - previous->time);
            const DecodedFrame* chosen = previous ? &*previous : later;
            if (laterIsNear && laterIsNearer)
                chosen = later;
            if (chosen)
                use(*chosen);
            ++index;
        };
        while (auto frame = m_reader.next()) {
            while (index < m_times.size() && frame->time > m_times[index])
                choose(&*frame);
            if (index == m_times.size())
                break;
            previous = std::move(frame);
        }
        while (index < m_times.size())
            choose(nullptr);
    }

private:
    MovieReader& m_reader;
    std::vector<double> m_times;
};
} // namespace

std::vector<double> sampleTimes(double duration) {
    const double frames =
        std::isfinite(duration) && duration > 0 ? std::trunc(duration * kFramesPerSecond) : 0;
    const auto count = std::max<long long>(1, static_cast<long long>(frames));
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i)
        times.push_back(static_cast<double>(i) / kFramesPerSecond);
    return times;
}

QSize fittedSize(QSize movie) {
    if (movie.width() <= kMaximumSide && movie.height() <= kMaximumSide)
        return movie;
    return movie.scaled(kMaximumSide, kMaximumSide, Qt::KeepAspectRatio);
}

platform::Result make(const QString& moviePath, const QString& gifPath) {
    MovieReader reader(moviePath);
    if (!reader.isOpen())
        return platform::Result::failure(reader.error());
    const double duration = reader.duration();
    if (!std::isfinite(duration) || duration <= 0)
        return platform::Result::failure("a duração do vídeo é desconhecida");
    const QSize size = fittedSize(reader.size());
    reader.setOutputSize(size);

    GifEncoding gif(gifPath, size, kFramesPerSecond);
    if (!gif.isOpen())
        return platform::Result::failure(gif.error());
    int added = 0;
    bool failed = false;
    FrameSampler(reader, sampleTimes(duration)).run([&](const DecodedFrame& frame) {
        if (gif.add(frame.image))
            ++added;
        else
            failed = true;
    });
    const bool completed = gif.complete();
    if (added == 0 || failed || !completed) {
        QFile::remove(gifPath);
        return platform::Result::failure(added == 0 ? QString("o vídeo não tem quadros legíveis")
                                                    : QString("não foi possível gravar o GIF"));
    }
    return platform::Result::success();
}

} // namespace orbel::vistrel::GIFMaker
