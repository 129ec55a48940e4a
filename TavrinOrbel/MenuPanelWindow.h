#pragma once

#include "OrbelCore/FloatingPanel.h"

#include <functional>

namespace orbel {

// The drop-down panel's window. Escape runs `onCancel` and goes no further.
class MenuPanelWindow : public FloatingPanel {
    Q_OBJECT
public:
    explicit MenuPanelWindow(QWidget* parent = nullptr);

    // Replaces the content (the previous one is deleted once control returns to the event loop).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_content = nullptr;
};

} // namespace orbel
