#include "PendingTool.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orbel {

const QString PendingTool::kNotAvailableText =
    QStringLiteral("Esta ferramenta ainda não está disponível nesta versão.");

QWidget* PendingTool::makeMenuPanel(PanelDismiss) {
    auto* note = new KitLabel(kNotAvailableText, theme::systemFont(11), KitLabel::Style::secondary);
    note->setWraps(true);
    return new PanelSection(m_info.name, m_info.symbol, m_info.tint, nullptr, note);
}

QWidget* PendingTool::makeSettingsView() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(kNotAvailableText, page);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
    return page;
}

} // namespace orbel
