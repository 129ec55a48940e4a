/*
 * Turns clipboard changes into history entries. Changes arrive either as reports from the
 * pasteboard, handled by changed, or through a timer that runs poll; both lead to record, where
 * draftCapture applies the rules. An image then takes a detour through a background digest, while
 * other captures go straight to the store. m_lastChangeCount holds back changes already seen, and
 * m_ownChangeCount the one this program wrote itself. Answers to reads and digests reach the
 * monitor through a weak pointer to m_self and do nothing once it has expired.
 */
#include "ClipboardMonitor.h"

#include "AppSettings.h"
#include "CaptureRules.h"
#include "HistoryStore.h"
#include "ImageDigest.h"

#include "OrbelCore/OrbelToast.h"

#include "Platform/Pasteboard.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

namespace orbel::ambrix {

namespace {
using namespace std::chrono_literals;
constexpr platform::Duration kPollInterval = 350ms;
constexpr platform::Duration kPollTolerance = 100ms;
constexpr double kTooLargeToastSeconds = 2.5;
} // namespace

const QString ClipboardMonitor::kTooLargeText =
    QStringLiteral("Cópia grande demais para o histórico (mais de 25 MB): não foi guardada.");

// m_self is the only lasting strong reference, so the weak copies held by callbacks expire
// together with the monitor.
ClipboardMonitor::ClipboardMonitor(HistoryStore& store, AppSettings& settings, OrbelToast& toast)
    : m_store(store), m_settings(settings), m_toast(toast),
      m_lastChangeCount(platform::service<platform::Pasteboard>().changeCount()),
      m_self(std::make_shared<ClipboardMonitor*>(this)) {}

ClipboardMonitor::~ClipboardMonitor() = default;

// A second call while watching does nothing, whatever it asks for with atStart; call stop first to
// start afresh.
void ClipboardMonitor::start(AtStart atStart) {
    if (isWatching())
        return;
    auto& pasteboard = platform::service<platform::Pasteboard>();
    // Changes made before this call, for example while the monitor was stopped, count as already
    // seen.
    m_lastChangeCount = pasteboard.changeCount();
    // Asked before the watch begins: its answer comes before those of the changes that follow.
    if (atStart == AtStart::record && !m_settings.isPaused()) {
        auto frontmost = platform::service<platform::Workspace>().frontmostApplication();
        pasteboard.read([self = std::weak_ptr<ClipboardMonitor*>(m_self),
                         frontmost](const platform::PasteboardContents& contents) {
            if (const auto alive = self.lock())
                (*alive)->record(contents, frontmost, true);
        });
    }
    // Just one of the two handles is set: without a change observer the timer takes over, and
    // isWatching accepts either.
    if (auto changes = pasteboard.observeChanges(
            [this](const platform::PasteboardContents& contents) { changed(contents); }))
        m_changes = std::move(*changes);
    else
        m_timer = platform::service<platform::Scheduler>().every(
            kPollInterval, [this] { poll(); }, kPollTolerance);
}

// A read or digest already under way can still add its entry after this, because m_self expires
// only with the monitor.
void ClipboardMonitor::stop() {
    m_timer.release();
    m_changes.release();
}

void ClipboardMonitor::poll() {
    // The idle path: one counter read, nothing asked of the system, nothing allocated.
    const long long count = platform::service<platform::Pasteboard>().changeCount();
    if (count == m_lastChangeCount)
        return;
    // Stored before the checks below, so a copy made during a pause is passed over for good and
    // does not turn up when recording resumes.
    m_lastChangeCount = count;
    if (count == m_ownChangeCount || m_settings.isPaused())
        return;
    // The application the copy came from is the one in front now, not when the answer arrives.
    auto frontmost = platform::service<platform::Workspace>().frontmostApplication();
    platform::service<platform::Pasteboard>().read([self = std::weak_ptr<ClipboardMonitor*>(m_self),
                                                    frontmost](const platform::PasteboardContents& contents) {
        if (const auto alive = self.lock())
            (*alive)->record(contents, frontmost);
    });
}

// With m_lastChangeCount at 7, a report numbered 7 or lower is dropped, while 8 goes on to the
// checks.
void ClipboardMonitor::changed(const platform::PasteboardContents& contents) {
    // A change made before the start, read after it.
    if (contents.changeCount <= m_lastChangeCount)
        return;
    m_lastChangeCount = contents.changeCount;
    if (contents.changeCount == m_ownChangeCount || m_settings.isPaused())
        return;
    record(contents, platform::service<platform::Workspace>().frontmostApplication());
}

void ClipboardMonitor::record(const platform::PasteboardContents& contents,
                              const std::optional<platform::RunningApplication>& frontmost, bool atStart) {
    // Built anew for each capture, so a changed setting applies from the next copy on.
    const CaptureRules rules{m_settings.ignoreConcealed(), m_settings.ignoredBundleIDs()};
    auto draft = draftCapture(contents, rules, frontmost);
    if (!draft) {
        // The toast appears only if size left nothing to record; a copy turned down by the rules
        // is dropped silently.
        if (contents.items.isEmpty() && !contents.tooLarge.isEmpty())
            m_toast.show(kTooLargeText, "exclamationmark.triangle.fill", std::nullopt, kTooLargeToastSeconds);
        return;
    }
    if (draft->imageData)
        addImage(std::move(*draft), atStart);
    else
        add(draft->capture, atStart);
}

void ClipboardMonitor::add(const Capture& capture, bool atStart) {
    if (atStart)
        m_store.addFoundAtStart(capture);
    else
        m_store.add(capture);
}

void ClipboardMonitor::addImage(CaptureDraft draft, bool atStart) {
    // The image bytes move to the digest and the rest of the capture moves into the callback,
    // which fills in the results before adding it.
    QByteArray data = std::move(*draft.imageData);
    digestImageInBackground(platform::service<platform::Scheduler>(), std::move(data),
                            [self = std::weak_ptr<ClipboardMonitor*>(m_self), atStart,
                             capture = std::move(draft.capture)](ImageDigest digest) mutable {
                                const auto alive = self.lock();
                                if (!alive)
                                    return;
                                capture.hash = digest.hash;
                                // Without a thumbnail the entry is still added with its hash, and
                                // its size and preview stay as the draft had them.
                                if (digest.thumbnail) {
                                    capture.imageWidth = digest.thumbnail->width;
                                    capture.imageHeight = digest.thumbnail->height;
                                    capture.thumbnailPNG = digest.thumbnail->png;
                                    capture.thumbnail = digest.thumbnail->image;
                                }
                                (*alive)->add(capture, atStart);
                            });
}

} // namespace orbel::ambrix
