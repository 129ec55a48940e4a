#pragma once

#include "ClipItem.h"

#include <functional>

class QMenu;

namespace orbel::ambrix {

class AppSettings;
class HistoryStore;

// The clipboard tool's status-menu items, built anew each time the menu opens: open the history,
// the ten most recent entries (keys 1 to 9), pause or resume recording, clear the history.
class ClipboardMenu {
public:
    ClipboardMenu(HistoryStore& store, AppSettings& settings);

    void append(QMenu* menu);

    std::function<void()> onShowHistory;
    std::function<void(const ClipItem&)> onChoose;

    // The symbol of an entry in menus and rows: its pin, else its kind's.
    static QString kindSymbol(ClipKind kind);

private:
    void choose(const QUuid& id);

    HistoryStore& m_store;
    AppSettings& m_settings;
};

} // namespace orbel::ambrix
