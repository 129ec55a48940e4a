#pragma once

#include "Platform/ScreenCapture.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace orbel::platform {
class SerialQueue;
}

namespace orbel::vistrel {

// What finishing a movie came to.
struct MovieResult {
    enum class Status { written, empty, failed };
    Status status = Status::empty;
    // Why it failed, fit to show the user.
    QString message;
};

// Turns a stream's frames into a movie file. Frames are appended on the writer's own serial
// queue, one at a time; finishing runs there too, after every frame handed over before it.
class MovieWriter {
public:
    virtual ~MovieWriter() = default;

    virtual std::shared_ptr<platform::SerialQueue> queue() const = 0;
    // On the queue. A frame that is not whole (null, or not the movie's size) is dropped.
    virtual void append(const platform::StreamFrame& frame) = 0;
    // `done` runs on the main thread. A movie with no frame is deleted and comes back empty.
    virtual void finish(std::function<void(MovieResult)> done) = 0;
};

// A writer for a new movie file, or why none could be made (fit to show the user).
struct MovieWriterOrError {
    std::shared_ptr<MovieWriter> writer;
    QString error;
};

using MovieWriterFactory =
    std::function<MovieWriterOrError(const QString& path, QSize pixelSize, double framesPerSecond)>;

} // namespace orbel::vistrel
