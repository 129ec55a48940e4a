#pragma once

#include "OrbelCore/PlainButton.h"
#include "VistrelKit/Editor/RGBA.h"

namespace orbel::vistrel {

// The editor's dot is 18 pt with a faint ring in the foreground colour and an accent ring when
// chosen; the inline toolbar's is 14 pt on a dark backdrop, with white rings.
enum class ColorDotLook { editor, inline_ };

// A round colour swatch; chosen or not, it keeps its size, so a row of dots never moves.
class ColorDot : public PlainButton {
    Q_OBJECT
public:
    ColorDot(const RGBA& color, ColorDotLook look, std::function<void()> action, QWidget* parent = nullptr);

    const RGBA& color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The opacity of the ring inside the colour: stronger on light colours, which would
    // otherwise vanish into a light backdrop.
    qreal innerRingOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath hitShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    RGBA m_color;
    ColorDotLook m_look;
    bool m_selected = false;
};

} // namespace orbel::vistrel
