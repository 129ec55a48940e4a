#pragma once

#include "OrbelCore/PlainButton.h"
#include "OrbelCore/Theme.h"

namespace orbel::spaces {

// One numbered Space in the panel's strip: the current one filled with the tint and not
// clickable, the others a soft square that jumps to their Space.
class SpaceButton : public PlainButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 26;

    SpaceButton(int number, bool isCurrent, const Tint& tint, std::function<void()> action,
                QWidget* parent = nullptr);

    int number() const { return m_number; }
    bool isCurrent() const { return m_isCurrent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number;
    bool m_isCurrent;
    Tint m_tint;
};

} // namespace orbel::spaces
