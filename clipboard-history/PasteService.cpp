/*
 * Pastes in two stages: the entry goes onto the clipboard at once, and the paste keys follow from
 * a scheduled callback after a short delay. paste() calls write(), then sendPasteKeystroke() once
 * auto-paste, a target and the accessibility permission are all there; typePaste() runs when the
 * delay is over. A paste that stops after the write leaves the entry on the clipboard for pasting
 * by hand, which is why paste() still returns true then.
 */
#include "PasteService.h"

#include "AppSettings.h"
#include "ClipboardMonitor.h"
#include "HistoryStore.h"

#include "OrbelCore/OrbelToast.h"
#include "Platform/Log.h"
#include "Platform/Pasteboard.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Sound.h"

#include <QStringDecoder>

namespace orbel::ambrix {

namespace {

using namespace std::chrono_literals;
using platform::PasteboardItem;

// Time for the target to take the keys, and for one that had to come back to the front.
constexpr platform::Duration kPasteDelay = 60ms;
constexpr platform::Duration kActivatedPasteDelay = 220ms;
constexpr double kToastSeconds = 2.5;

QList<PasteboardItem> itemsOf(const ClipPayload& payload) {
    QList<PasteboardItem> items;
    for (const auto& types : payload.items) {
        PasteboardItem item;
        for (auto it = types.constBegin(); it != types.constEnd(); ++it)
            item.representations.append({it.key(), it.value()});
        items << item;
    }
    return items;
}

} // namespace

const QString PasteService::kNotPastedText =
    QStringLiteral("A janela de destino não voltou para a frente: o item ficou na área de transferência.");

PasteService::PasteService(HistoryStore& store, ClipboardMonitor& monitor, AppSettings& settings,
                           OrbelToast& toast)
    : m_store(store), m_monitor(monitor), m_settings(settings), m_toast(toast) {}

PasteService::~PasteService() = default;

std::optional<QString> PasteService::plainString(const ClipItem& item,
                                                 const std::optional<ClipPayload>& payload) {
    if (item.kind == ClipKind::file && item.filePaths && !item.filePaths->isEmpty())
        return item.filePaths->join('\n');
    if (payload) {
        for (const auto& types : payload->items) {
            const auto it = types.constFind(platform::PasteboardType::plainText);
            if (it == types.constEnd())
                continue;
            // Stateless makes a sequence cut off at the end count as an error instead of being
            // held for a next call. Bytes that do not decode are skipped, and the next item is
            // tried.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(*it);
            if (!utf8.hasError())
                return text;
        }
    }
    return item.text;
}

bool PasteService::write(const ClipItem& item, bool plainText, bool alsoAsSelection) {
    const std::optional<ClipPayload> payload = m_store.payload(item.id);
    QList<PasteboardItem> items;
    // If plain text is asked for but there is none, as for an image without text, the chain goes
    // on and writes the full payload. The payload comes before the paths and the item's text
    // because it can carry several formats, while those give plain text alone.
    if (const auto text = plainText ? plainString(item, payload) : std::nullopt)
        items = {PasteboardItem::text(*text)};
    else if (payload && !payload->items.isEmpty())
        items = itemsOf(*payload);
    else if (item.kind == ClipKind::file && item.filePaths && !item.filePaths->isEmpty())
        items = {PasteboardItem::text(item.filePaths->join('\n'))};
    else if (item.text)
        items = {PasteboardItem::text(*item.text)};
    else
        return false;
    // The count comes from the write itself, so the monitor can be told of it only afterwards.
    m_monitor.setOwnChangeCount(platform::service<platform::Pasteboard>().write(items, alsoAsSelection));
    return true;
}

bool PasteService::paste(const ClipItem& item, bool plainText,
                         const std::optional<platform::InputTarget>& target) {
    auto& input = platform::service<platform::SyntheticInput>();
    // Asked before the write, because the clipboard and the selection are filled by the same call.
    const bool terminal = target && input.pastesSelection(*target);
    if (!write(item, plainText, terminal)) {
        platform::service<platform::Sound>().beep();
        return false;
    }
    m_store.markUsed(item.id);
    if (!m_settings.autoPaste() || !target)
        return true;
    auto& permissions = platform::service<platform::Permissions>();
    if (!permissions.isAccessibilityTrusted()) {
        permissions.promptForAccessibility();
        return true;
    }
    sendPasteKeystroke(*target);
    return true;
}

void PasteService::sendPasteKeystroke(const platform::InputTarget& target) {
    auto& input = platform::service<platform::SyntheticInput>();
    platform::Duration delay = kPasteDelay;
    const auto active = input.activeWindow();
    // Compares windows, so another window of the same program is not taken for the target.
    if (!active || active->window != target.window) {
        if (!input.activate(target)) {
            sayNotPasted();
            return;
        }
        delay = kActivatedPasteDelay;
    }
    // The target is captured by value, since the caller's reference may be gone when the callback
    // runs.
    m_pending = platform::service<platform::Scheduler>().after(delay, [this, target] { typePaste(target); });
}

void PasteService::typePaste(const platform::InputTarget& target) {
    // The keys go only to the window the entry was chosen for: anywhere else a password could be
    // typed into the wrong program.
    switch (platform::service<platform::SyntheticInput>().post(platform::Chord::paste, target)) {
    case platform::ChordResult::sent:
        break;
    // The window in front can change during the delay, so this can happen even though
    // sendPasteKeystroke() found or activated the target.
    case platform::ChordResult::targetNotActive:
        sayNotPasted();
        break;
    case platform::ChordResult::unavailable:
        platform::service<platform::Log>().error("Ambrix", "não foi possível simular a colagem");
        sayNotPasted();
        break;
    }
}

void PasteService::sayNotPasted() {
    m_toast.show(kNotPastedText, "exclamationmark.triangle.fill", std::nullopt, kToastSeconds);
}

} // namespace orbel::ambrix
