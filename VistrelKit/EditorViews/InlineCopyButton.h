#pragma once

#include "OrbelCore/PlainButton.h"

namespace orbel::vistrel {

// The inline toolbar's finishing button: a check mark, "Copiar" and the Return sign on the accent colour.
class InlineCopyButton : public PlainButton {
    Q_OBJECT
public:
    explicit InlineCopyButton(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orbel::vistrel
