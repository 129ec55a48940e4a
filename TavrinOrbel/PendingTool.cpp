#include "PendingTool.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orbel {

const QString PendingTool::kNotAvailableText = QStringLiteral("Esta ferramenta ainda não está disponível nesta versão.");

QWidget* PendingTool::makeMenuPanel(PanelDismiss) {
    auto* label = new QLabel(kNotAvailableText);
    label->setWordWrap(true);
    return label;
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
