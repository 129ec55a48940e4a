#pragma once

#include <QLayout>
#include <QList>

namespace orbel {

// Lays items out in as many equal columns as fit at a minimum column width, filling rows from
// the leading edge; each row is as tall as its tallest item. With even rows, the columns are
// then as few as still need that many rows (six items that fit four to a row go three and three).
class AdaptiveGridLayout : public QLayout {
public:
    AdaptiveGridLayout(int minimumColumnWidth, int spacing, QWidget* parent = nullptr, bool evenRows = false);
    ~AdaptiveGridLayout() override;

    int columnsFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

protected:
    virtual int minimumColumnWidth() const { return m_minimumColumnWidth; }

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_minimumColumnWidth;
    int m_gap;
    bool m_evenRows;
};

} // namespace orbel
