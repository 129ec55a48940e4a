/*
 * Wraps items into equal columns, measuring and placing them with the same code. heightForWidth()
 * runs arrange() without applying it and setGeometry() runs it for real, so the height promised
 * for a width is the height used. Both rely on columnsFor() for the number of columns.
 */
#include "AdaptiveGridLayout.h"

#include <QWidget>

#include <algorithm>

namespace orbel {

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumnWidth, int spacing, QWidget* parent, bool evenRows)
    : QLayout(parent), m_minimumColumnWidth(minimumColumnWidth), m_gap(spacing), m_evenRows(evenRows) {
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout() {
    // The layout owns its items, so it must delete them; takeAt() gives null once the list is
    // empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int AdaptiveGridLayout::columnsFor(int width) const {
    // n columns need n widths and n - 1 gaps, so one gap is added to the width before dividing:
    // 320 wide with columns of 100 and gaps of 10 gives 330 / 110 = 3. A width too small for one
    // column still gets one.
    const int fit = std::max(1, (width + m_gap) / (std::max(1, minimumColumnWidth()) + m_gap));
    if (!m_evenRows || m_items.isEmpty())
        return fit;
    const int count = static_cast<int>(m_items.size());
    // Both divisions round up. Five items with room for four need (5 + 3) / 4 = 2 rows, and two
    // rows need only (5 + 1) / 2 = 3 columns.
    const int rows = (count + fit - 1) / fit;
    return (count + rows - 1) / rows;
}

void AdaptiveGridLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

QLayoutItem* AdaptiveGridLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* AdaptiveGridLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int AdaptiveGridLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize AdaptiveGridLayout::sizeHint() const {
    const int width = minimumColumnWidth() * 2 + m_gap;
    return QSize(width, heightForWidth(width));
}

QSize AdaptiveGridLayout::minimumSize() const {
    return QSize(minimumColumnWidth(), heightForWidth(minimumColumnWidth()));
}

void AdaptiveGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool apply) const {
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items) {
        // Hidden widgets report themselves empty and take no cell, so later items move up.
        if (!item->isEmpty())
            visible.append(item);
    }
    if (visible.isEmpty())
        return 0;
    const int columns = columnsFor(rect.width());
    const double columnWidth = (rect.width() - (columns - 1) * m_gap) / double(columns);
    int y = rect.y();
    for (qsizetype start = 0; start < visible.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min(visible.size(), start + columns);
        for (qsizetype i = start; i < end; ++i) {
            const int w = qRound(columnWidth);
            QLayoutItem* item = visible[i];
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(w)
                                                                      : item->sizeHint().height());
        }
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                const int column = static_cast<int>(i - start);
                // Both edges are rounded from the exact position instead of adding up rounded
                // widths, so errors don't pile up. Three columns over 100 without gaps span 0-33,
                // 33-67 and 67-100.
                const int x0 = rect.x() + qRound(column * (columnWidth + m_gap));
                const int x1 = rect.x() + qRound(column * (columnWidth + m_gap) + columnWidth);
                visible[i]->setGeometry(QRect(x0, y, x1 - x0, rowHeight));
            }
        }
        y += rowHeight + m_gap;
    }
    // Every row added a gap after itself; the last one doesn't count.
    return y - m_gap - rect.y();
}

} // namespace orbel
