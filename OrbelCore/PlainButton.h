#pragma once

#include <QAbstractButton>
#include <QPainterPath>

#include <functional>

namespace orbel {

// A button without bezel or highlight of its own: the kit views draw themselves and their
// hover feedback. A click anywhere in the hit shape runs the action.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlainButton(std::function<void()> action, QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // Whether the pointer is tracked and clicks are taken at all.
    void setInteractive(bool interactive);
    bool isInteractive() const { return m_interactive; }

signals:
    void hoveringChanged(bool hovering);

protected:
    // The clickable area; the whole rectangle unless a view says otherwise.
    virtual QPainterPath hitShape() const;

    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);

    std::function<void()> m_action;
    bool m_hovering = false;
    bool m_interactive = true;
};

} // namespace orbel
