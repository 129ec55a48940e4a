#pragma once

#include "OrbelCore/PlainButton.h"

namespace orbel::vistrel {

// The orange count of sensitive data a capture still shows; a click hides them.
class SensitiveBadge : public PlainButton {
    Q_OBJECT
public:
    explicit SensitiveBadge(std::function<void()> action, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    int m_count = 0;
};

} // namespace orbel::vistrel
