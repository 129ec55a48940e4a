/*
 * Finds the table of encoder functions and passes movie and GIF requests through it. The table's
 * pointer sits in an atomic that is filled on first need, early by the background load, or
 * directly by a program with linked encoders.
 */
#include "MovieEncoding.h"

#include "Platform/FileSystem.h"
#include "Platform/LoadableModule.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <atomic>
#include <mutex>

namespace orbel::vistrel {

namespace {

// Null until encoders are loaded or linked; once set, it is read without the lock.
std::atomic<const MovieEncoding*> g_encoding{nullptr};
std::mutex g_loading;

QString unavailable(const QString& why) {
    return "os codificadores de vídeo não puderam ser carregados: " + why;
}

} // namespace

void useLinkedMovieEncoding(const MovieEncoding* encoding) {
    g_encoding = encoding;
}

const MovieEncoding* movieEncoding(QString* error) {
    if (const MovieEncoding* encoding = g_encoding.load())
        return encoding;
    // One thread loads; another asking meanwhile waits for the same result.
    const std::lock_guard lock(g_loading);
    // A thread that waited for the lock finds the pointer already set and must not load the module
    // again.
    if (const MovieEncoding* encoding = g_encoding.load())
        return encoding;
    const platform::LoadedModule module = platform::loadModule(kMovieModuleFile, kMovieModuleEntry);
    // A failure is not remembered, so the next call tries to load again.
    if (!module) {
        if (error)
            *error = module.error;
        return nullptr;
    }
    // The entry has no type of its own, so the module's function must match MovieModuleEntry. The
    // table it returns must stay valid, as its pointer is kept.
    const MovieEncoding* encoding = reinterpret_cast<MovieModuleEntry>(module.entry)();
    g_encoding = encoding;
    return encoding;
}

void loadMovieEncodingInBackground() {
    if (g_encoding.load())
        return;
    // The reason for a failure is dropped here; a later movieEncoding() call tries again and
    // reports its own.
    platform::service<platform::Scheduler>().background([] { movieEncoding(nullptr); }, [] {});
}

MovieWriterOrError createMovieWriter(const QString& path, QSize pixelSize, double framesPerSecond) {
    QString error;
    const MovieEncoding* encoding = movieEncoding(&error);
    if (!encoding)
        return {nullptr, unavailable(error)};
    return encoding->createWriter(path, pixelSize, framesPerSecond, platform::service<platform::Scheduler>(),
                                  platform::service<platform::FileSystem>());
}

platform::Result makeGif(const QString& moviePath, const QString& gifPath) {
    QString error;
    const MovieEncoding* encoding = movieEncoding(&error);
    if (!encoding)
        return platform::Result::failure(unavailable(error));
    return encoding->makeGif(moviePath, gifPath);
}

} // namespace orbel::vistrel
