#pragma once

#include "PickedColor.h"
#include "SamplerLoupe.h"

#include "Platform/OwnWindows.h"
#include "Platform/ScreenCapture.h"

#include <QWidget>

#include <optional>

namespace orbel::colorpicker {

class ColorSampler;

// One display's view while a colour is picked, filling the program's full-screen window of that
// display (above everything, on every desktop, holding the keyboard and the pointer without
// activating the application). It shows the display's frozen picture as it was and the loupe where
// the pointer is; the pointer itself is hidden, the loupe standing for it. Kept between picks by
// the pool.
class SamplerWindow : public QWidget {
public:
    explicit SamplerWindow(QWidget* screenWindow);

    static platform::WindowTraits traits();
    // Paints the hidden view once off screen into its window's buffer, so that a pick only maps
    // and paints.
    void prepare();
    // Shows `still` for `sampler` from the next time it is ordered front; the loupe starts at
    // `pointer` (screen space) when that lies on this display.
    void attach(const platform::DisplayStill& still, ColorSampler& sampler, const QPointF& pointer);
    // Lets go of the pick's picture and sampler.
    void detach();
    // Becomes the window that receives the keys.
    void takeKeyboard();

    const platform::DisplayStill& still() const { return m_still; }
    // Where the loupe is, in the window's points; none while the pointer is on another display.
    const std::optional<QPointF>& pointer() const { return m_pointer; }
    void setPointer(const std::optional<QPointF>& pointer);
    // The colour of the frozen pixel under a point of the window.
    PickedColor colorAt(const QPointF& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    double pixelScale() const;
    // The text the loupe shows for the pixel under `point`, and where it goes with it.
    QString valueAt(const QPointF& point) const;
    loupe::Placement placementAt(const QPointF& point) const;

    platform::DisplayStill m_still;
    ColorSampler* m_sampler = nullptr;
    std::optional<QPointF> m_pointer;
    // What the loupe covers now, painted again when it moves.
    QRect m_loupeBounds;
    bool m_pressed = false;
};

} // namespace orbel::colorpicker
