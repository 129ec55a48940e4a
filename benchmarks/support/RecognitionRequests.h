#pragma once

#include "Platform/Recognition.h"

#include <QEventLoop>

#include <vector>

#include <sys/resource.h>

namespace orbel::bench {

// CPU time of every thread of this process, those that have ended among them (recognition
// threads end once idle), the engines' own teams too, in milliseconds.
inline double ownProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The lines `recognition` reads in `image`, waited for in an event loop as the program waits.
inline std::vector<platform::TextObservation> recognize(platform::Recognition& recognition, const QImage& image,
                                                        platform::RecognitionUse use) {
    std::vector<platform::TextObservation> lines;
    QEventLoop loop;
    recognition.recognizeText(
        image,
        [&](std::vector<platform::TextObservation> found) {
            lines = std::move(found);
            loop.quit();
        },
        use);
    loop.exec();
    return lines;
}

} // namespace orbel::bench
