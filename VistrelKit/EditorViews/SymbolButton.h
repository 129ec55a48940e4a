#pragma once

#include "OrbelCore/PlainButton.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace orbel::vistrel {

// How a square symbol button of the editor looks: the tool buttons, the inline toolbar's buttons
// and the undo and redo buttons are all one button in different sizes.
struct SymbolButtonLook {
    QSizeF frame;
    // Side of the symbol in points, before the icon scale.
    qreal iconSize = 14;
    qreal cornerRadius = 6;
    // White at this opacity behind the button while the pointer is over it and it is off.
    std::optional<qreal> hoverOpacity;
    // Drawn on a dark backdrop whatever the appearance: the foreground is light.
    bool onDark = false;
    // When set, "on" is a faint accent at this opacity under the foreground colour instead.
    std::optional<qreal> softOnOpacity;

    // The editor's tool buttons.
    static SymbolButtonLook tool() { return {QSizeF(30, 26), 14, 6, std::nullopt, false, std::nullopt}; }
    // The inline toolbar's buttons, on its dark material.
    static SymbolButtonLook inlineButton() { return {QSizeF(28, 28), 13, 7, 0.12, true, std::nullopt}; }
    // A borderless symbol, such as undo and redo.
    static SymbolButtonLook borderless() {
        return {QSizeF(26, 26), 14, 6, std::nullopt, false, std::nullopt};
    }
    // The fill toggle.
    static SymbolButtonLook toggle() { return {QSizeF(30, 26), 14, 6, std::nullopt, false, 0.18}; }
};

// A symbol on a rounded square: white on the accent colour when on, the foreground colour when
// off; drawn at 0.4 opacity while disabled.
class SymbolButton : public PlainButton {
    Q_OBJECT
public:
    SymbolButton(QString symbol, const SymbolButtonLook& look, std::function<void()> action,
                 QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    bool isOn() const { return m_isOn; }
    void setOn(bool on);
    qreal iconScale() const { return m_iconScale; }
    void setIconScale(qreal scale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_symbol;
    SymbolButtonLook m_look;
    bool m_isOn = false;
    qreal m_iconScale = 1;
};

} // namespace orbel::vistrel
