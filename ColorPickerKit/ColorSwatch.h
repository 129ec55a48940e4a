#pragma once

#include "PickedColor.h"

#include "OrbelCore/PlainButton.h"

#include <functional>
#include <memory>

class QMenu;

namespace orbel::colorpicker {

class ColorPickerModel;

// One recent colour as a clickable rounded square: a click copies it in the chosen format, the
// right click offers every format and taking it off the list.
class ColorSwatch : public PlainButton {
    Q_OBJECT
public:
    static constexpr int kSide = 28;
    using Copy = std::function<void(const PickedColor&, ColorFormat)>;

    ColorSwatch(const PickedColor& color, ColorPickerModel& model, Copy copy, QWidget* parent = nullptr);

    const PickedColor& color() const { return m_color; }
    // The right click's menu.
    std::unique_ptr<QMenu> makeContextMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PickedColor m_color;
    ColorPickerModel& m_model;
    Copy m_copy;
};

} // namespace orbel::colorpicker
