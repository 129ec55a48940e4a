#pragma once

#include "Platform/Handle.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace orbel::presentation {

// The keys the key-cast shows: at most five entries, oldest first, typed characters merged into
// one entry while they come quickly, and the chip hidden two seconds after the last key (the
// entries go 0.4 s later, unless a key brings the chip back first). Main thread only; time comes
// from the platform Scheduler.
class KeyCastModel : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxItems = 5;
    static constexpr int kMaxMergedCharacters = 40;
    static constexpr double kMergeSeconds = 1.2;
    static constexpr double kHideSeconds = 2.0;
    static constexpr double kFadeOutSeconds = 0.35;
    static constexpr double kClearSeconds = 0.4;

    struct Item {
        // New for every entry; kept when characters are merged into it.
        std::uint64_t id = 0;
        QString text;
        bool isTyping = false;
        // Uptime of the last key merged into it.
        double time = 0;
        friend bool operator==(const Item&, const Item&) = default;
    };

    explicit KeyCastModel(QObject* parent = nullptr);

    const std::vector<Item>& items() const { return m_items; }
    bool isVisible() const { return m_visible; }

    void push(const QString& text, bool typing);

signals:
    void changed();

private:
    void hide();

    std::vector<Item> m_items;
    bool m_visible = false;
    std::uint64_t m_nextId = 1;
    platform::Handle m_hideWork;
    platform::Handle m_clearWork;
};

} // namespace orbel::presentation
