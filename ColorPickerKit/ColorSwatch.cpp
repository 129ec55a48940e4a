/*
 * Paints one colour as a rounded square and hands copying to the callback it was given. A click
 * copies in the model's current format, while each copy entry of the context menu carries its own.
 * The tooltip follows the model's changed signal, and the menu is built afresh for each right
 * click, so its texts match the settings at that moment.
 */
#include "ColorSwatch.h"

#include "ColorPickerModel.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace orbel::colorpicker {

namespace {
constexpr qreal kSwatchCornerRadius = 7;
} // namespace

// The click action reaches m_copy, m_color and m_model through `this` only when it runs, so it can
// go to the base class before they are initialised.
ColorSwatch::ColorSwatch(const PickedColor& color, ColorPickerModel& model, Copy copy, QWidget* parent)
    : PlainButton([this] { m_copy(m_color, m_model.format()); }, parent), m_color(color), m_model(model),
      m_copy(std::move(copy)) {
    setFixedSize(kSide, kSide);
    setToolTip(m_model.text(m_color));
    connect(&m_model, &ColorPickerModel::changed, this, [this](const QString& key) {
        if (key == "format" || key == "lowercaseHex")
            setToolTip(m_model.text(m_color));
    });
    connect(this, &PlainButton::hoveringChanged, this, qOverload<>(&QWidget::update));
}

std::unique_ptr<QMenu> ColorSwatch::makeContextMenu() {
    auto menu = std::make_unique<QMenu>();
    for (const ColorFormat format : allCases<ColorFormat>()) {
        const QString text = m_color.formatted(format, m_model.lowercaseHex());
        menu->addAction(new ActionMenuItem(
            "Copiar " + text, std::nullopt, "", 0, [this, format] { m_copy(m_color, format); }, menu.get()));
    }
    menu->addSeparator();
    // Captures the model's address and a copy of the colour instead of `this`, so both stay valid
    // if the removal destroys the swatch.
    menu->addAction(new ActionMenuItem(
        "Tirar da lista", std::nullopt, "", 0, [model = &m_model, color = m_color] { model->remove(color); },
        menu.get()));
    return menu;
}

void ColorSwatch::contextMenuEvent(QContextMenuEvent* event) {
    // Removing the colour may rebuild the view holding this swatch: the menu outlives it.
    std::unique_ptr<QMenu> menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns while the menu is still open, so ownership goes to WA_DeleteOnClose.
    menu.release()->popup(event->globalPos());
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(rect());
    painter.fillPath(theme::roundedRect(square, kSwatchCornerRadius), m_color.toColor());
    const qreal border = isHovering() ? 2 : 1;
    painter.setPen(QPen(theme::primary(isHovering() ? 0.6 : 0.15), border));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path: with a border of 2 the path moves in by 1 and its radius drops
    // to 6, keeping the stroke inside the widget.
    const qreal inset = border / 2;
    painter.drawPath(
        theme::roundedRect(square.adjusted(inset, inset, -inset, -inset), kSwatchCornerRadius - inset));
}

} // namespace orbel::colorpicker
