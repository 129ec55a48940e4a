#pragma once

#include <QWidget>

#include <functional>

namespace orbel {

// The drop-down panel's borderless floating window: rounded, translucent, above other windows,
// on every desktop. Escape runs `onCancel` and goes no further.
class MenuPanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit MenuPanelWindow(QWidget* parent = nullptr);

    // Replaces the content (the previous one is deleted once control returns to the event loop).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    std::function<void()> onCancel;

    static constexpr qreal kCornerRadius = 14;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content = nullptr;
};

} // namespace orbel
