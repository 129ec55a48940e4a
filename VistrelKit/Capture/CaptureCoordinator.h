#pragma once

#include "OverlayOutcome.h"
#include "OverlayWindowPool.h"
#include "Platform/ScreenCapture.h"
#include "Platform/Workspace.h"
#include "VistrelKit/Settings/CaptureAction.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orbel {
class AppContext;
}

namespace orbel::vistrel {

class AppSettings;
class CaptureItem;
class OverlaySession;
class ScreenRecorder;
class SensitiveChecks;
class VaralStore;

// Carries one capture request to its end: freezes the displays, opens the selection overlay,
// turns its outcome into a capture and delivers it (frame, shutter, varal, clipboard, save,
// sensitive-data check, then the editor or the application that was in front). Also hands
// selected areas to the screen recorder and copies recognised text. One capture at a time; main
// thread only.
class CaptureCoordinator {
public:
    CaptureCoordinator(AppContext& context, AppSettings& settings, VaralStore& store);
    ~CaptureCoordinator();
    CaptureCoordinator(const CaptureCoordinator&) = delete;
    CaptureCoordinator& operator=(const CaptureCoordinator&) = delete;

    // Makes the overlay windows and the capture's buffers ahead of the first request, so that
    // no request pays for them.
    void prepare();
    // A request while the overlay is open only switches its mode; while a recording runs the
    // record action stops it; while another tool shows over the screen it is refused.
    void start(CaptureAction action);
    // Closes an open overlay and delivers nothing (the tool stopped).
    void cancel();
    // Copies the capture's export into the folder under a free name (" (2)", " (3)"... before the
    // extension); its path, none when there is no export or the copy failed (after a toast).
    std::optional<QString> saveCopy(CaptureItem& item, const QString& folder);

    ScreenRecorder& recorder() { return *m_recorder; }
    SensitiveChecks& sensitiveChecks() { return *m_sensitiveChecks; }
    bool isBusy() const { return m_busy; }
    OverlaySession* session() const { return m_session.get(); }

    // Opens the editor for a delivered capture; set by the tool.
    std::function<void(const std::shared_ptr<CaptureItem>&)> onOpenEditor;

private:
    void run(CaptureAction action);
    void handle(OverlayOutcome outcome);
    void startRecording(const OverlayOutcome& outcome);
    void deliver(const QImage& image, double pixelScale, const std::optional<QString>& sourceName);
    void deliver(const std::shared_ptr<CaptureItem>& item, std::optional<InlineAction> action);
    void deliverWindow(const outcome::Window& picked);
    void recognizeText(const QImage& image);
    void analyzeSensitiveData(const std::shared_ptr<CaptureItem>& item);
    void fail(const QString& message);
    void askForScreenRecording();
    void returnToPreviousApp();
    void finishSession();
    QString saveFolder() const;
    void toast(const QString& text, const QString& symbol, double seconds);

    AppContext& m_context;
    AppSettings& m_settings;
    VaralStore& m_store;
    OverlayWindowPool m_pool;
    std::unique_ptr<OverlaySession> m_session;
    // The freeze the open overlay shows; windows are cut from it.
    platform::FrozenScreens m_frozen;
    std::optional<platform::RunningApplication> m_previousApp;
    bool m_busy = false;
    std::unique_ptr<ScreenRecorder> m_recorder;
    std::unique_ptr<SensitiveChecks> m_sensitiveChecks;
    // Late answers (recognition, analysis) check it.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::vistrel
