#pragma once

#include "ClipItem.h"
#include "ClipPayload.h"

#include "Platform/Handle.h"
#include "Platform/SyntheticInput.h"

#include <optional>

namespace orbel {
class OrbelToast;
}

namespace orbel::ambrix {

class AppSettings;
class ClipboardMonitor;
class HistoryStore;

// Puts history entries back on the clipboard, whole or as plain text, and pastes them into the
// window that was in front, and only into that one.
class PasteService {
public:
    PasteService(HistoryStore& store, ClipboardMonitor& monitor, AppSettings& settings, OrbelToast& toast);
    ~PasteService();

    // Writes the entry; false (and the clipboard untouched) when it has nothing to write. With
    // `alsoAsSelection` the X11 text selection gets it too, for terminals.
    bool write(const ClipItem& item, bool plainText, bool alsoAsSelection = false);

    // Writes the entry, marks it used and, with auto-paste on, pastes it into the target: the
    // whole paste of a chosen entry. A failed write beeps and changes nothing.
    bool paste(const ClipItem& item, bool plainText, const std::optional<platform::InputTarget>& target);

    // Brings the target back to the front when it is not, then types the paste chord into it. When
    // it does not come back, nothing is typed: the entry stays on the clipboard and a toast says so.
    void sendPasteKeystroke(const platform::InputTarget& target);

    // The plain text of an entry: its files' paths, else the payload's first plain text, else
    // its own text.
    static std::optional<QString> plainString(const ClipItem& item,
                                              const std::optional<ClipPayload>& payload);

    static const QString kNotPastedText;

private:
    void typePaste(const platform::InputTarget& target);
    void sayNotPasted();

    HistoryStore& m_store;
    ClipboardMonitor& m_monitor;
    AppSettings& m_settings;
    OrbelToast& m_toast;
    platform::Handle m_pending;
};

} // namespace orbel::ambrix
