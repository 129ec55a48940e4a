#pragma once

#include "PlainButton.h"

namespace orbel {

// A full-width row around arbitrary content (a recent link, a clipboard entry), highlighted
// under the pointer and clickable across its whole width.
class PanelRow : public PlainButton {
    Q_OBJECT
public:
    // The row takes ownership of `content`.
    PanelRow(std::function<void()> action, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QBrush background() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace orbel
