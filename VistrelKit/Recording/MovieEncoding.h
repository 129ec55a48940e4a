#pragma once

#include "MovieWriter.h"
#include "Platform/Result.h"

#include <QSize>
#include <QString>

namespace orbel::platform {
class FileSystem;
class Scheduler;
} // namespace orbel::platform

namespace orbel::vistrel {

// The movie and GIF encoders (FFmpeg), kept in a module of their own that is loaded when the first
// recording starts, so the program starts without FFmpeg's libraries.
struct MovieEncoding {
    // VideoWriter::create.
    MovieWriterOrError (*createWriter)(const QString& path, QSize pixelSize, double framesPerSecond,
                                       platform::Scheduler& scheduler, platform::FileSystem& files);
    // GIFMaker::make.
    platform::Result (*makeGif)(const QString& moviePath, const QString& gifPath);
};

inline constexpr char kMovieModuleFile[] = "tavrin-orbel-movies.so";
inline constexpr char kMovieModuleEntry[] = "tavrin_orbel_movie_encoding";
using MovieModuleEntry = const MovieEncoding* (*)();

// The encoders: those linked in through useLinkedMovieEncoding, else the module beside the program,
// loaded the first time. Loading blocks: never on the main thread. Null, with `error` saying why,
// when the module cannot be loaded.
const MovieEncoding* movieEncoding(QString* error);
// Loads the encoders off the main thread, so that a recording about to start finds them ready
// (loading takes a second or more); a failure is left for the start to report.
void loadMovieEncodingInBackground();
// Encoders linked into this program (tests, benchmarks) in place of the module.
void useLinkedMovieEncoding(const MovieEncoding* encoding);
// The encoders themselves, for a program that links VistrelMovieEncoding.
const MovieEncoding* linkedMovieEncoding();

// Through movieEncoding(), with the program's scheduler and file system; a missing module is an
// error fit to show the user. Never on the main thread.
MovieWriterOrError createMovieWriter(const QString& path, QSize pixelSize, double framesPerSecond);
platform::Result makeGif(const QString& moviePath, const QString& gifPath);

} // namespace orbel::vistrel
