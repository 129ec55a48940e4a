/*
 * Shows the model's copy format as a label with a chevron and changes it through a popup menu. The
 * base class gets an empty action, and the work hangs on the clicked signal instead. Choosing an
 * entry only calls setFormat; the label is refreshed when the model reports a change of "format".
 * The format is not stored here, so label and check mark both read it from the model.
 */
#include "FormatMenuButton.h"

#include "ColorPickerModel.h"

#include "OrbelCore/Theme.h"

#include <QActionGroup>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace orbel::colorpicker {

namespace {
constexpr qreal kLabelSpacing = 3;
constexpr qreal kChevronSize = 8;
} // namespace

FormatMenuButton::FormatMenuButton(ColorPickerModel& model, QWidget* parent)
    : PlainButton({}, parent), m_model(model) {
    setToolTip("Formato ao copiar");
    setFont(theme::systemFont(11, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        std::unique_ptr<QMenu> menu = makeMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu must outlive this lambda, because popup does not wait for a choice; closing it
        // deletes it.
        menu.release()->popup(mapToGlobal(rect().bottomLeft()));
    });
    connect(&m_model, &ColorPickerModel::changed, this, [this](const QString& key) {
        if (key == "format") {
            // The label's width depends on the format's title and the size policy is fixed, so the
            // layout has to ask for sizeHint again.
            updateGeometry();
            update();
        }
    });
}

QString FormatMenuButton::labelText() const {
    return "Copia em " + title(m_model.format());
}

std::unique_ptr<QMenu> FormatMenuButton::makeMenu() {
    auto menu = std::make_unique<QMenu>();
    menu->addSection("Formato");
    // Owned by the menu and deleted with it. A QActionGroup is exclusive by default, which keeps a
    // single format checked.
    auto* group = new QActionGroup(menu.get());
    for (const ColorFormat format : allCases<ColorFormat>()) {
        QAction* action = menu->addAction(title(format));
        action->setCheckable(true);
        action->setChecked(format == m_model.format());
        group->addAction(action);
        // setChecked does not emit triggered, so building the menu leaves the model alone. With
        // `this` as context, the connection ends if the button is destroyed first.
        connect(action, &QAction::triggered, this, [this, format] { m_model.setFormat(format); });
    }
    return menu;
}

QSize FormatMenuButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(
        static_cast<int>(std::ceil(metrics.horizontalAdvance(labelText()) + kLabelSpacing + kChevronSize)),
        static_cast<int>(std::ceil(metrics.height())));
}

void FormatMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = isHovering() ? theme::primary() : theme::secondary();
    painter.setFont(font());
    painter.setPen(color);
    const QRectF text(0, 0, width() - kLabelSpacing - kChevronSize, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, labelText());
    theme::paintSymbol(painter, "chevron.down", QPointF(width() - kChevronSize / 2, height() / 2.0),
                       kChevronSize, color);
}

} // namespace orbel::colorpicker
