#pragma once

#include "OrbelCore/FloatingPanel.h"
#include "Platform/Handle.h"

#include <QRectF>

#include <vector>

namespace orbel::halvex {

// The window the popover view shows in, hung under the tool's status item. A click anywhere
// else or Escape closes it.
class DiskPopover : public FloatingPanel {
    Q_OBJECT
public:
    // Takes ownership of the content.
    explicit DiskPopover(QWidget* content, QWidget* statusWindow);
    ~DiskPopover() override;

    // Below the anchor (y up), kept inside the screen's visible frame.
    void showUnder(const QRectF& anchor);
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
