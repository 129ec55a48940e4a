#pragma once

#include "OrbelCore/PlainButton.h"

namespace orbel::colorpicker {

// One value of the newest colour in one format; a click copies it. The copy symbol shows while
// the pointer is over it.
class FormatChip : public PlainButton {
    Q_OBJECT
public:
    FormatChip(const QString& text, std::function<void()> action, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    QString m_text;
};

} // namespace orbel::colorpicker
