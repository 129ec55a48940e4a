#pragma once

#include "MovieWriter.h"
#include "ScreenRecorder.h"

#include <memory>

namespace orbel::vistrel {

// One stopped recording, finished away from the recorder: its stream stopped off the main thread,
// its movie finished, then saved (as the movie or as a GIF), reported and put on the clipboard, or
// thrown away. Whatever fails leaves the user a message and no stray movie.
struct StoppedRecording {
    std::shared_ptr<platform::FrameStream> stream;
    std::shared_ptr<MovieWriter> writer;
    QString moviePath;
    QString folder;
    QDateTime startedAt;
    RecordingFormat format = RecordingFormat::mp4;
    bool discard = false;
};

void finishRecording(StoppedRecording recording, RecorderOutlets outlets);

} // namespace orbel::vistrel
