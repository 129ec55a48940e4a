/*
 * Builds a row with a warning symbol beside a text label that takes the remaining width.
 */
#include "PanelWarning.h"

#include "KitLabel.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orbel {

QWidget* makePanelWarning(const QString& text) {
    // Created without a parent, so the caller must place it in a parent or delete it; the layout
    // makes both labels its children.
    auto* warning = new QWidget;
    auto* row = new QHBoxLayout(warning);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QColor orange = theme::color(SystemColor::orange);
    auto* symbol = new QLabel;
    symbol->setPixmap(
        SymbolIcons::pixmap("exclamationmark.triangle.fill", 12, orange, warning->devicePixelRatioF()));
    auto* label = new KitLabel(text, theme::systemFont(12), KitLabel::Style::primary);
    label->setTint(Tint(orange));
    row->addWidget(symbol);
    row->addWidget(label, 1);
    return warning;
}

} // namespace orbel
