#pragma once

#include "OrbelCore/FloatingPanel.h"
#include "Platform/Handle.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace orbel::halvex {

// The window the popover view shows in, beside the tool's status item. A click anywhere
// else or Escape closes it.
class DiskPopover : public FloatingPanel {
    Q_OBJECT
public:
    // Takes ownership of the content.
    explicit DiskPopover(QWidget* content, QWidget* statusWindow);
    ~DiskPopover() override;

    // Beside the status item's rectangle (y up; the pointer where the desktop does not tell),
    // inside its screen's work area.
    void showBeside(const std::optional<QRectF>& anchor);
    void closePopover();
    bool isShown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_content;
    QWidget* m_statusWindow;
    std::vector<platform::Handle> m_monitors;
};

} // namespace orbel::halvex
