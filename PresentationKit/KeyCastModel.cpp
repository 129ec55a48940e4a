/*
 * Keeps the recent key entries and times their disappearance. push() extends the last entry or
 * adds one, shows the list and restarts the hide timer; hide() marks the list hidden but keeps its
 * entries until a second timer clears them. Each of these steps emits changed().
 */
#include "KeyCastModel.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QPointer>

namespace orbel::presentation {

namespace {
// User-perceived characters, so an accented letter made of two code points counts once.
int characterCount(const QString& text) {
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() || text.at(i).category() == QChar::Mark_NonSpacing)
            continue;
        ++count;
    }
    return count;
}
} // namespace

KeyCastModel::KeyCastModel(QObject* parent) : QObject(parent) {}

void KeyCastModel::push(const QString& text, bool typing) {
    auto& scheduler = platform::service<platform::Scheduler>();
    const double now = scheduler.uptime();
    // The gap is measured from the last merged key: typing at 10.0, 11.0 and 12.1 s stays one
    // entry, as each gap is under 1.2 s.
    const bool merges = typing && !m_items.empty() && m_items.back().isTyping &&
                        now - m_items.back().time < kMergeSeconds &&
                        characterCount(m_items.back().text) < kMaxMergedCharacters;
    if (merges) {
        m_items.back().text += text;
        m_items.back().time = now;
    } else {
        m_items.push_back(Item{m_nextId++, text, typing, now});
        if (m_items.size() > kMaxItems)
            m_items.erase(m_items.begin(), m_items.end() - kMaxItems);
    }
    m_visible = true;
    // A key soon after hiding cancels the clearing, so the older entries come back with it.
    m_clearWork = {};
    m_hideWork = scheduler.after(platform::Duration(kHideSeconds), [this] { hide(); });
    emit changed();
}

void KeyCastModel::hide() {
    m_visible = false;
    m_clearWork = platform::service<platform::Scheduler>().after(platform::Duration(kClearSeconds), [this] {
        if (m_visible)
            return;
        m_items.clear();
        emit changed();
    });
    emit changed();
}

} // namespace orbel::presentation
