/*
 * Runs a capture from the request to its delivery. start() turns away or redirects requests that
 * clash with a running one, run() freezes the screens and opens the overlay, and the overlay's
 * outcome goes to handle() or, for a movie, to startRecording(). Stills end in deliver(), which
 * stores, copies, saves or opens them as the settings and the chosen action say; text goes through
 * recognizeText(). m_busy is set from start() until the capture ends, so a path that ends one has
 * to clear it and settle m_previousApp.
 */
#include "CaptureCoordinator.h"
#include "FailureSymbol.h"

#include "ItemCommands.h"

#include "CaptureClipboard.h"
#include "CapturePictures.h"
#include "FrozenDisplay.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/OrbelToast.h"
#include "OverlaySession.h"
#include "Platform/AppInfo.h"
#include "Platform/CaptureImages.h"
#include "Platform/Log.h"
#include "Platform/Pasteboard.h"
#include "Platform/Permissions.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/Sound.h"
#include "SensitiveChecks.h"
#include "TextCaptureMessages.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/TextRecognizer.h"
#include "VistrelKit/Recording/MovieEncoding.h"
#include "VistrelKit/Recording/ScreenRecorder.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "WindowLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orbel::vistrel {

namespace {
const QString kCategory = QStringLiteral("Vistrel");
const QString kWholeScreen = QStringLiteral("Tela inteira");
const QString kCropFailed = QStringLiteral("Não foi possível recortar a captura.");
const QString kNoDisplay = QStringLiteral("Nenhuma tela disponível para capturar.");
// Below this many points a recording selection is taken as a slip.
constexpr double kMinimumRecordingSide = 8;

CaptureMode modeFor(CaptureAction action) {
    switch (action) {
    case CaptureAction::window:
        return CaptureMode::window;
    case CaptureAction::element:
        return CaptureMode::element;
    case CaptureAction::text:
        return CaptureMode::text;
    // Recording also selects an area, so it shares this mode; run() tells the two apart by a
    // separate flag.
    default:
        return CaptureMode::area;
    }
}

// A window's frame (top-left space) in the points of the display it was picked on.
QRectF displayLocal(const QRectF& frame, const FrozenDisplay& display) {
    // On a display whose origin is (1920, 0), a window at (2000, 100) comes out at (80, 100).
    return frame.translated(-display.cgFrame.topLeft());
}
} // namespace

CaptureCoordinator::CaptureCoordinator(AppContext& context, AppSettings& settings, VaralStore& store)
    : m_context(context), m_settings(settings), m_store(store), m_pool(context.screenWindows()) {
    RecorderOutlets outlets;
    outlets.toast = [this](const QString& message, const QString& symbol, double seconds) {
        toast(message, symbol, seconds);
    };
    outlets.copyFile = [](const QString& path) {
        platform::service<platform::Pasteboard>().write(
            {platform::PasteboardItem::fileURLs({QUrl::fromLocalFile(path)})});
    };
    m_recorder = std::make_unique<ScreenRecorder>(std::move(outlets));
    m_sensitiveChecks = std::make_unique<SensitiveChecks>(m_store);
}

CaptureCoordinator::~CaptureCoordinator() = default;

void CaptureCoordinator::prepare() {
    // The capture service is warmed up only if permission is already there; the overlay windows
    // are prepared either way.
    if (platform::service<platform::Permissions>().screenCaptureAllowed())
        platform::service<platform::ScreenCapture>().prepare();
    m_pool.prepare(platform::capture::displaysOf(platform::service<platform::Screens>()));
}

void CaptureCoordinator::start(CaptureAction action) {
    platform::service<platform::Log>().debug(kCategory,
                                             QStringLiteral("captura pedida: ") + rawValue(action));
    // Asking for a recording again ends the current one. This comes before the busy check, so a
    // recording can be stopped while a still capture is in progress.
    if (action == CaptureAction::record && (m_recorder->isRecording() || m_recorder->isStarting())) {
        m_recorder->stop(false);
        return;
    }
    // With the overlay open, a second request changes its mode instead of opening another one.
    // Whole-screen and shelf requests have no overlay mode and are ignored.
    if (m_session && !m_session->isFinished()) {
        if (action != CaptureAction::screen && action != CaptureAction::toggleVaral)
            m_session->setMode(modeFor(action));
        return;
    }
    // The session may be gone while its result is still being worked on, as during text
    // recognition, and m_busy covers that stretch.
    if (m_busy || action == CaptureAction::toggleVaral)
        return;
    // Another tool shows over the frozen screen (the colour sampler): it keeps it.
    if (!m_pool.available())
        return;
    if (!platform::service<platform::Permissions>().screenCaptureAllowed()) {
        askForScreenRecording();
        return;
    }
    m_busy = true;
    // Noted before the overlay opens, while the user's application is still in front. This program
    // itself is not a target to return to.
    m_previousApp = platform::service<platform::Workspace>().frontmostApplication();
    if (m_previousApp && m_previousApp->pid == platform::service<platform::AppInfo>().processId())
        m_previousApp.reset();
    run(action);
}

void CaptureCoordinator::run(CaptureAction action) {
    // The pictures are taken before the overlay exists, so it can't appear in them, and the user
    // chooses from this frozen moment.
    auto frozen = platform::service<platform::ScreenCapture>().freeze({m_settings.values().includeCursor});
    if (!frozen) {
        fail(frozen.message);
        return;
    }
    std::vector<FrozenDisplay> displays = frozenDisplays(*frozen);
    if (displays.empty()) {
        fail(kNoDisplay);
        return;
    }
    if (action == CaptureAction::screen) {
        const auto screen = platform::service<platform::Screens>().screenUnderPointer();
        // If no screen is found under the pointer, or its id is not among the frozen ones, the
        // first display is used.
        const FrozenDisplay* chosen = &displays.front();
        for (const FrozenDisplay& display : displays) {
            if (screen && display.displayId == screen->id)
                chosen = &display;
        }
        deliver(chosen->image.convertToFormat(QImage::Format_RGB32), chosen->pixelScale, kWholeScreen);
        return;
    }
    const CaptureMode mode = modeFor(action);
    if (mode == CaptureMode::element) {
        auto& permissions = platform::service<platform::Permissions>();
        // A missing permission does not end the capture: the user is prompted and told, and the
        // overlay opens all the same.
        if (!permissions.isAccessibilityTrusted()) {
            permissions.promptForAccessibility();
            toast(QStringLiteral(
                      "Sem a permissão de Acessibilidade, o modo Elemento captura a janela inteira."),
                  kFailureSymbol, 3.5);
        }
    }
    // Kept for deliverWindow(), which asks the capture service for a single window out of this
    // same freeze.
    m_frozen = *frozen;
    OverlaySession::Setup setup{mode, std::move(displays), windowlocator::capturable(frozen->windows),
                                action == CaptureAction::record};
    // Read out here because setup is moved into the session below.
    const bool recording = setup.recordingSelection;
    // The encoders load while the user chooses the area, so the movie starts with the selection.
    if (recording)
        loadMovieEncodingInBackground();
    m_session = std::make_unique<OverlaySession>(
        std::move(setup), m_pool, m_settings, m_context.toast(),
        [lifetime = std::weak_ptr<int>(m_lifetime), this, recording](OverlayOutcome outcome) {
            if (lifetime.expired())
                return;
            if (recording)
                startRecording(outcome);
            else
                handle(std::move(outcome));
        });
    // Started only after m_session is set, so an outcome reported at once still finds the session
    // that finishSession() has to release.
    m_session->start();
}

void CaptureCoordinator::cancel() {
    if (!m_session || m_session->isFinished())
        return;
    // The session reports its end; nothing of it is delivered.
    std::unique_ptr<OverlaySession> session = std::move(m_session);
    session->finish(outcome::Cancelled{});
    m_frozen = {};
    m_busy = false;
    m_previousApp.reset();
}

void CaptureCoordinator::finishSession() {
    // The session is still running its finish when it calls back; it goes once that is over.
    if (m_session) {
        // Deleting the session directly would destroy an object whose own method is still on the
        // call stack; deleteLater() waits for the event loop.
        QObject* session = m_session.release();
        session->deleteLater();
    }
}

void CaptureCoordinator::handle(OverlayOutcome outcome) {
    finishSession();
    // A prepared outcome already carries its item and the chosen action; the others still have to
    // be turned into an image. The last branch takes what is left, such as a cancelled selection,
    // and only releases the busy state.
    if (auto* prepared = std::get_if<outcome::Prepared>(&outcome)) {
        deliver(prepared->item, prepared->action);
    } else if (auto* region = std::get_if<outcome::Region>(&outcome)) {
        const std::optional<QImage> image = capturepictures::crop(region->display, region->rect);
        if (!image)
            fail(kCropFailed);
        else if (region->mode == CaptureMode::text)
            recognizeText(*image);
        else
            deliver(*image, region->display.pixelScale, region->name);
    } else if (auto* window = std::get_if<outcome::Window>(&outcome)) {
        deliverWindow(*window);
    } else if (auto* full = std::get_if<outcome::FullScreen>(&outcome)) {
        deliver(full->display.image.convertToFormat(QImage::Format_RGB32), full->display.pixelScale,
                kWholeScreen);
    } else {
        m_busy = false;
        returnToPreviousApp();
    }
    // Cleared last, because deliverWindow() above still passes it to the capture service.
    m_frozen = {};
}

void CaptureCoordinator::deliverWindow(const outcome::Window& picked) {
    // A picture of the window alone is preferred, and only that one can get a shadow. If there is
    // none, the window's rectangle is cut from the frozen display, with whatever is seen there.
    const auto still = platform::service<platform::ScreenCapture>().windowStill(
        m_frozen, picked.window.id, platform::WindowStillOptions{true});
    if (still) {
        const QImage image = m_settings.values().windowShadow
                                 ? capturepictures::addWindowShadow(still->image, still->pixelScale)
                                 : still->image;
        deliver(image, still->pixelScale, picked.window.displayName());
        return;
    }
    const auto image =
        capturepictures::crop(picked.display, displayLocal(picked.window.frame, picked.display));
    if (!image) {
        fail(kCropFailed);
        return;
    }
    deliver(*image, picked.display.pixelScale, picked.window.displayName());
}

void CaptureCoordinator::startRecording(const OverlayOutcome& outcome) {
    finishSession();
    m_frozen = {};
    // Stays empty for outcomes that choose nothing. The rectangles are in the display's own
    // points, which is why a full screen starts at (0, 0).
    std::optional<std::pair<FrozenDisplay, QRectF>> target;
    if (auto* region = std::get_if<outcome::Region>(&outcome))
        target.emplace(region->display, region->rect);
    else if (auto* window = std::get_if<outcome::Window>(&outcome))
        target.emplace(window->display, displayLocal(window->window.frame, window->display));
    else if (auto* full = std::get_if<outcome::FullScreen>(&outcome))
        target.emplace(full->display, QRectF(QPointF(0, 0), full->display.cgFrame.size()));
    // The still-capture state ends before the recorder starts, also when nothing was chosen or the
    // area is too small. From here the recorder's own state tells whether a movie is running.
    m_busy = false;
    returnToPreviousApp();
    if (!target)
        return;
    const auto& [display, rect] = *target;
    // Clipped before it is measured: on a display 1920 wide, a selection from x = 1915 that is 100
    // wide keeps only 5 points and is dropped.
    const QRectF area = rect.intersected(QRectF(QPointF(0, 0), display.cgFrame.size()));
    if (area.width() < kMinimumRecordingSide || area.height() < kMinimumRecordingSide)
        return;
    if (!m_recorder->isRecording() && !m_recorder->isStarting())
        m_recorder->start(display.displayId, area, m_settings.values().recordingFormat, true, saveFolder());
}

void CaptureCoordinator::deliver(const QImage& image, double pixelScale,
                                 const std::optional<QString>& sourceName) {
    // The scale is raised to at least 1. No action means that the settings alone decide what
    // happens to the item.
    deliver(std::make_shared<CaptureItem>(image, std::max(pixelScale, 1.0), sourceName), std::nullopt);
}

void CaptureCoordinator::deliver(const std::shared_ptr<CaptureItem>& item,
                                 std::optional<InlineAction> action) {
    const SettingsValues& values = m_settings.values();
    // Done before the item is stored, so that the export includes the frame. A frame already
    // enabled on the item is left as it is.
    if (values.frameByDefault && !item->document().frame.enabled) {
        item->updateDocument([&](EditDocument& document) { document.frame = values.defaultFrame; });
        // The default frame replaces the whole value, including its enabled flag, so the flag is
        // set afterwards.
        item->updateDocument([](EditDocument& document) { document.frame.enabled = true; });
    }
    if (values.playSound)
        platform::service<platform::Sound>().shutter();
    const std::optional<ExportResult> result = m_store.add(item);
    // An explicit copy and the automatic one share this path, but only the explicit one reports a
    // missing export to the user.
    if (action == InlineAction::copy || values.copyOnCapture) {
        // Only a JPEG gets a staged file to go with it.
        if (result)
            copyToClipboard(*result, result->info.format == ImageFormat::jpeg ? m_store.stagedCopy(*item)
                                                                              : std::nullopt);
        else if (action == InlineAction::copy)
            toast(QStringLiteral("Não foi possível copiar a captura."), kFailureSymbol, 1.8);
    }
    if (action == InlineAction::save || values.saveOnCapture) {
        const std::optional<QString> saved = saveCopy(*item, saveFolder());
        // Shows the folder's name alone: a file at /home/u/Imagens/a.png gives "Imagens".
        // Automatic saves show no message here.
        if (action == InlineAction::save && saved)
            toast(QStringLiteral("Salvo em ") + QFileInfo(QFileInfo(*saved).path()).fileName(),
                  QStringLiteral("square.and.arrow.down.fill"), 1.8);
    }
    if (values.detectSensitive)
        analyzeSensitiveData(item);
    m_busy = false;
    // An explicit copy or save wins over the setting that opens the editor. The previous
    // application is forgotten here so that it is not brought in front of the editor.
    if (action == InlineAction::editor || (!action && values.afterSelection == AfterSelection::editor)) {
        m_previousApp.reset();
        if (onOpenEditor)
            onOpenEditor(item);
        return;
    }
    returnToPreviousApp();
}

std::optional<QString> CaptureCoordinator::saveCopy(CaptureItem& item, const QString& folder) {
    return ItemCommands(m_settings, m_store, m_context.toast()).saveCopy(item, folder);
}

void CaptureCoordinator::recognizeText(const QImage& image) {
    const std::weak_ptr<int> lifetime = m_lifetime;
    // Codes are looked for first, and text only if there are none. The image is captured too
    // because the second pass needs it after this function has returned.
    TextRecognizer::barcodes(image, [lifetime, this, image](QStringList codes) {
        if (lifetime.expired())
            return;
        if (!codes.isEmpty()) {
            // Several codes are put on the clipboard as one text, one per line.
            platform::service<platform::Pasteboard>().write(
                {platform::PasteboardItem::text(codes.join('\n'))});
            toast(textcapture::barcodeMessage(codes), QStringLiteral("qrcode.viewfinder"), 2.5);
            m_busy = false;
            returnToPreviousApp();
            return;
        }
        TextRecognizer::text(image, [lifetime, this](QString text) {
            if (lifetime.expired())
                return;
            if (text.isEmpty()) {
                toast(QStringLiteral("Nenhum texto encontrado nessa área."), kFailureSymbol, 1.8);
            } else {
                platform::service<platform::Pasteboard>().write({platform::PasteboardItem::text(text)});
                toast(textcapture::textMessage(text), QStringLiteral("text.viewfinder"), 1.8);
            }
            // Reached with or without text found, so an empty area also frees the coordinator for
            // the next capture.
            m_busy = false;
            returnToPreviousApp();
        });
    });
}

void CaptureCoordinator::analyzeSensitiveData(const std::shared_ptr<CaptureItem>& item) {
    m_sensitiveChecks->check(item);
}

void CaptureCoordinator::fail(const QString& message) {
    m_busy = false;
    // Does nothing when the failure came before a session existed, as when freezing fails.
    finishSession();
    m_frozen = {};
    platform::service<platform::Log>().error(kCategory, QStringLiteral("falha na captura: ") + message);
    // The permission is asked about again because a missing one may be the cause; the user then
    // gets the request instead of the error text.
    if (platform::service<platform::Permissions>().screenCaptureAllowed())
        toast(QStringLiteral("Não foi possível capturar: ") + message, kFailureSymbol, 3);
    else
        askForScreenRecording();
    returnToPreviousApp();
}

void CaptureCoordinator::askForScreenRecording() {
    auto& permissions = platform::service<platform::Permissions>();
    if (permissions.requestScreenCapture())
        return;
    toast(QStringLiteral("Permita o Tavrin Orbel em Gravação de Tela e abra o Orbel de novo."),
          kFailureSymbol, 4);
}

void CaptureCoordinator::returnToPreviousApp() {
    // The exchange empties the member, so a second call does nothing and no application is
    // activated twice.
    if (const auto app = std::exchange(m_previousApp, std::nullopt))
        platform::service<platform::Workspace>().activate(*app);
}

QString CaptureCoordinator::saveFolder() const {
    // The command object is built for this one call from the current settings, so a changed folder
    // applies to the next save.
    return ItemCommands(m_settings, m_store, m_context.toast()).saveFolder();
}

void CaptureCoordinator::toast(const QString& text, const QString& symbol, double seconds) {
    m_context.toast().show(text, symbol, std::nullopt, seconds);
}

} // namespace orbel::vistrel
