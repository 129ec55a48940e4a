#pragma once

#include "OrbelCore/ToolModule.h"

#include <QWidget>

class QVBoxLayout;

namespace orbel::browser {

class BrowserTool;
struct RoutedLink;

// The router's block in the drop-down panel: the default-browser warning, the three newest
// links (each can be routed again through the prompt) and the no-rule behaviour chips. It is
// drawn again whenever the model changes.
class BrowserPanelView : public QWidget {
    Q_OBJECT
public:
    BrowserPanelView(BrowserTool& tool, PanelDismiss dismiss, QWidget* parent = nullptr);

    static constexpr int kShownLinks = 3;

private:
    void rebuild();
    QWidget* makeContent();
    QWidget* makeRecentLine(const RoutedLink& link);
    QWidget* makeChips();

    BrowserTool& m_tool;
    PanelDismiss m_dismiss;
    QVBoxLayout* m_layout;
    QWidget* m_section = nullptr;
};

} // namespace orbel::browser
