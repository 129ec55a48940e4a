// The encoders' entry point: the one symbol the program looks up in the movie module, and what
// tests hand to useLinkedMovieEncoding.
#include "GIFMaker.h"
#include "MovieEncoding.h"
#include "VideoWriter.h"

namespace orbel::vistrel {

const MovieEncoding* linkedMovieEncoding() {
    static const MovieEncoding encoding{[](const QString& path, QSize pixelSize, double framesPerSecond,
                                           platform::Scheduler& scheduler, platform::FileSystem& files) {
                                            return VideoWriter::create(path, pixelSize, framesPerSecond,
                                                                       scheduler, files);
                                        },
                                        &GIFMaker::make};
    return &encoding;
}

} // namespace orbel::vistrel

extern "C" __attribute__((visibility("default"))) const orbel::vistrel::MovieEncoding*
tavrin_orbel_movie_encoding() {
    return orbel::vistrel::linkedMovieEncoding();
}

static_assert(std::is_same_v<decltype(&tavrin_orbel_movie_encoding), orbel::vistrel::MovieModuleEntry>);
