#pragma once

#include "OrbelCore/ToolInfo.h"

#include <QWidget>

namespace orbel {

// A tool's badge that turns grey and translucent while the tool is switched off.
class ToolStateBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kOffOpacity = 0.6;

    ToolStateBadge(const ToolInfo& info, qreal size, bool on, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    // The badge's fill colour as drawn now: the tint, or its grey when off.
    QColor fillColor() const;
    qreal opacity() const { return m_on ? 1.0 : kOffOpacity; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    SystemColor m_tint;
    qreal m_size;
    bool m_on;
};

} // namespace orbel
