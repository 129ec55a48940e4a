#pragma once

#include "OrbelCore/Theme.h"

#include <QWidget>

#include <functional>

namespace orbel::vistrel {

// One symbol drawn in a colour chosen at paint time, so it follows the appearance.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& symbol, qreal size, std::function<QColor()> color, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol, std::function<QColor()> color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_size;
    std::function<QColor()> m_color;
};

} // namespace orbel::vistrel
