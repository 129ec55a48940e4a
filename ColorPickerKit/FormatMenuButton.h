#pragma once

#include "OrbelCore/PlainButton.h"

#include <memory>

class QMenu;

namespace orbel::colorpicker {

class ColorPickerModel;

// "Copia em HEX ⌄" in the panel block's header: a click offers the formats and the one chosen
// becomes the model's.
class FormatMenuButton : public PlainButton {
    Q_OBJECT
public:
    explicit FormatMenuButton(ColorPickerModel& model, QWidget* parent = nullptr);

    QString labelText() const;
    // The menu a click opens, the current format checked.
    std::unique_ptr<QMenu> makeMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorPickerModel& m_model;
};

} // namespace orbel::colorpicker
