#pragma once

#include "CaptureMode.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace orbel::vistrel {

class OverlaySession;

// The strip near the bottom of each overlay: the four selection modes with their keys, the
// full-screen button, "Esc", and a line of help for the mode. Always dark.
class OverlayHUD : public QWidget {
    Q_OBJECT
public:
    explicit OverlayHUD(QWidget* parent);

    // Follows a capture's session, or none.
    void attach(OverlaySession& session);
    void detach();

    QSize sizeHint() const override;
    // Where a mode's button and the full-screen button are, in the HUD's coordinates.
    QRectF modeButtonRect(CaptureMode mode) const;
    QRectF fullScreenButtonRect() const;
    QString hintText() const;

signals:
    void fullScreenRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Layout {
        QRectF row;
        std::vector<QRectF> modeButtons;
        QRectF fullScreen;
        QRectF escape;
        std::vector<QRectF> dividers;
        QRectF hint;
        QSize size;
    };
    Layout layout() const;

    QPointer<OverlaySession> m_session;
};

} // namespace orbel::vistrel
