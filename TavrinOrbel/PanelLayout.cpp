/*
 * Keeps two sets of tool ids in memory, read once from the preference suite at construction. The
 * plain setters replace a set and signal a real change but write nothing to the suite. The
 * toggling methods build a changed copy, pass it through a setter and then store the result.
 */
#include "PanelLayout.h"

#include <algorithm>

namespace orbel {

namespace {
constexpr auto kCollapsedKey = "panel.collapsed";
constexpr auto kHiddenKey = "panel.hidden";

// Only an array made entirely of strings counts; anything else reads as empty.
QSet<QString> readIdSet(const platform::PreferenceSuite& suite, const QString& key) {
    const auto array = suite.array(key);
    if (!array)
        return {};
    QSet<QString> ids;
    for (const QVariant& item : *array) {
        if (item.typeId() != QMetaType::QString)
            return {};
        ids.insert(item.toString());
    }
    return ids;
}
} // namespace

// The reads go through m_defaults, not the moved-from parameter, so it must be non-null and stay
// declared before both sets.
PanelLayout::PanelLayout(std::shared_ptr<platform::PreferenceSuite> defaults, QObject* parent)
    : QObject(parent), m_defaults(std::move(defaults)), m_collapsed(readIdSet(*m_defaults, kCollapsedKey)),
      m_hidden(readIdSet(*m_defaults, kHiddenKey)) {}

void PanelLayout::setCollapsed(const QSet<QString>& ids) {
    if (ids == m_collapsed)
        return;
    m_collapsed = ids;
    emit collapsedChanged();
}

void PanelLayout::setHidden(const QSet<QString>& ids) {
    if (ids == m_hidden)
        return;
    m_hidden = ids;
    emit hiddenChanged();
}

// With {a, b}, toggling a leaves {b}; toggling it again restores {a, b}.
void PanelLayout::toggleCollapsed(const QString& toolId) {
    QSet<QString> next = m_collapsed;
    if (!next.remove(toolId))
        next.insert(toolId);
    setCollapsed(next);
    store(kCollapsedKey, m_collapsed);
}

void PanelLayout::setShown(const QString& toolId, bool shown) {
    QSet<QString> next = m_hidden;
    if (shown)
        next.remove(toolId);
    else
        next.insert(toolId);
    setHidden(next);
    store(kHiddenKey, m_hidden);
}

// QSet has no fixed iteration order, so sorting makes equal sets store equal arrays.
void PanelLayout::store(const QString& key, const QSet<QString>& ids) {
    QStringList sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    m_defaults->set(key, sorted);
}

} // namespace orbel
