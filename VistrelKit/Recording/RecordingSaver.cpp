/*
 * Carries a stopped recording from its stream to a file in the user's folder. finishRecording()
 * stops the stream, then finishes the writer, whose result reaches movieFinished(). That throws
 * the movie away or passes it to save(), which moves it or converts it to a GIF, and the outcome
 * goes out through publish() or saveFailed(). The callbacks carry their own copies of the
 * recording and outlets, so the recorder may be gone or busy with another recording meanwhile.
 */
#include "RecordingSaver.h"

#include "MovieEncoding.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QFileInfo>

namespace orbel::vistrel {

namespace {
const QString kRecordingLogCategory = QStringLiteral("Gravação");
const QString kWarningSymbol = QStringLiteral("exclamationmark.triangle.fill");

void saveFailed(const RecorderOutlets& outlets, const QString& message) {
    platform::service<platform::Log>().error(kRecordingLogCategory, message);
    outlets.toast("Não deu para salvar a gravação: " + message, kWarningSymbol, 3);
}

void publish(const RecorderOutlets& outlets, const QString& path) {
    outlets.copyFile(path);
    outlets.toast("Gravação salva em " + QFileInfo(path).fileName() + " e copiada", "checkmark.circle.fill",
                  2.5);
}

void save(const StoppedRecording& recording, const RecorderOutlets& outlets) {
    auto& files = platform::service<platform::FileSystem>();
    if (!files.makeDirectories(recording.folder)) {
        saveFailed(outlets, "não foi possível criar a pasta " + QFileInfo(recording.folder).fileName());
        return;
    }
    const QString target = ScreenRecorder::freePath(recording.folder, recording.startedAt, recording.format);
    // The temporary movie already has the final format, so moving it is enough.
    if (recording.format == RecordingFormat::mp4) {
        if (const platform::Result moved = files.move(recording.moviePath, target); !moved)
            saveFailed(outlets, moved.message);
        else
            publish(outlets, target);
        return;
    }
    // The name is taken at once, so a recording saved during the conversion picks another.
    if (const platform::Result reserved = files.writeAtomically(target, {}); !reserved) {
        saveFailed(outlets, reserved.message);
        return;
    }
    outlets.toast("Convertendo para GIF…", "hourglass", 10);
    // Shared by both callbacks: the background step fills it in, and the step that runs after it
    // reads it.
    auto made = std::make_shared<platform::Result>();
    platform::service<platform::Scheduler>().background(
        [made, movie = recording.moviePath, target] { *made = makeGif(movie, target); },
        [made, movie = recording.moviePath, target, outlets] {
            auto& files = platform::service<platform::FileSystem>();
            if (!*made) {
                // Removes the file that reserved the name, along with anything the conversion
                // wrote into it.
                files.remove(target);
                saveFailed(outlets, made->message);
                return;
            }
            // The movie is the GIF's source, so it goes only once the conversion has succeeded.
            files.remove(movie);
            publish(outlets, target);
        });
}

void movieFinished(const StoppedRecording& recording, const RecorderOutlets& outlets,
                   const MovieResult& result) {
    auto& files = platform::service<platform::FileSystem>();
    switch (result.status) {
    // The writer has already deleted a movie without frames, so there is no file to remove here.
    case MovieResult::Status::empty:
        if (!recording.discard)
            outlets.toast("A gravação ficou vazia.", kWarningSymbol, 1.8);
        return;
    case MovieResult::Status::failed:
        // A movie that could not be completed does not play; it is not kept.
        files.remove(recording.moviePath);
        // A discarded recording ends without a message, even when its movie failed.
        if (!recording.discard)
            saveFailed(outlets, result.message);
        return;
    case MovieResult::Status::written:
        if (recording.discard)
            files.remove(recording.moviePath);
        else
            save(recording, outlets);
        return;
    }
}
} // namespace

void finishRecording(StoppedRecording recording, RecorderOutlets outlets) {
    // Stopping waits for a grab in progress: not on the main thread. The stream itself is let go
    // on the main thread, where it was made.
    platform::FrameStream* stream = recording.stream.get();
    // The raw pointer is taken before recording is moved into the second callback, whose copy
    // keeps the stream alive while the first one runs. Stopping comes before finish(), because
    // finish() covers only the frames handed over before it.
    platform::service<platform::Scheduler>().background(
        [stream] { stream->stop(); },
        [recording = std::move(recording), outlets = std::move(outlets)]() mutable {
            // This separate reference keeps the writer alive during the call, since recording
            // itself moves into the callback passed to it.
            std::shared_ptr<MovieWriter> writer = recording.writer;
            writer->finish([recording = std::move(recording), outlets = std::move(outlets)](
                               MovieResult result) { movieFinished(recording, outlets, result); });
        });
}

} // namespace orbel::vistrel
