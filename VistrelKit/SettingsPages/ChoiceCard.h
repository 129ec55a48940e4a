#pragma once

#include "OrbelCore/PlainButton.h"

namespace orbel {
class KitLabel;
}

namespace orbel::vistrel {

class SymbolView;

// A selectable answer: a circle (checked when selected) with the title, the detail below, on a
// rounded card tinted with the accent while selected. A click anywhere on it runs the action.
class ChoiceCard : public PlainButton {
    Q_OBJECT
public:
    ChoiceCard(const QString& title, const QString& detail, bool selected, std::function<void()> action,
               QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    KitLabel* titleLabel() const { return m_title; }
    KitLabel* detailLabel() const { return m_detail; }
    SymbolView* mark() const { return m_mark; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
    SymbolView* m_mark;
    KitLabel* m_title;
    KitLabel* m_detail;
};

} // namespace orbel::vistrel
