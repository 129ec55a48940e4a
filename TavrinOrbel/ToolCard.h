#pragma once

#include "OrbelCore/Binding.h"
#include "OrbelCore/PlainButton.h"
#include "OrbelCore/ToolModule.h"

#include <memory>

namespace orbel {

class KitLabel;
class SwitchToggle;
class ToolStateBadge;

// A tool's card on the general page: badge, name and tagline; a click opens the tool's page,
// while the switch in its corner turns the tool on or off without leaving the page.
class ToolCard : public PlainButton {
    Q_OBJECT
public:
    static constexpr int kPadding = 12;
    static constexpr qreal kRadius = 12;
    static constexpr qreal kBadgeSize = 34;

    ToolCard(std::shared_ptr<ToolModule> tool, Binding<bool> isOn, std::function<void()> open,
             QWidget* parent = nullptr);

    const std::shared_ptr<ToolModule>& tool() const { return m_tool; }
    SwitchToggle* toggle() const { return m_toggle; }
    ToolStateBadge* badge() const { return m_badge; }
    KitLabel* taglineLabel() const { return m_tagline; }
    // How visible the chevron after the name is: shown only under the pointer.
    double chevronOpacity() const { return isHovering() ? 1.0 : 0.0; }

    // Shows the bound state again.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QPainterPath hitShape() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<ToolModule> m_tool;
    Binding<bool> m_isOn;
    ToolStateBadge* m_badge;
    KitLabel* m_name;
    QWidget* m_chevron;
    KitLabel* m_tagline;
    SwitchToggle* m_toggle;
};

} // namespace orbel
