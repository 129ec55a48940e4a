/*
 * Both builders wrap the same sentence in a widget made without a parent.
 */
#include "NotAvailableViews.h"

#include "KitLabel.h"
#include "PanelSection.h"
#include "Theme.h"
#include "ToolInfo.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orbel {

const QString kNotAvailableText = QStringLiteral("Esta ferramenta ainda não está disponível nesta versão.");

QWidget* makeNotAvailablePanel(const ToolInfo& info) {
    auto* note = new KitLabel(kNotAvailableText, theme::systemFont(11), KitLabel::Style::secondary);
    note->setWraps(true);
    // The null accessory leaves the section's header to its title, and the section's layout adopts
    // the note.
    return new PanelSection(info.name, info.symbol, info.tint, nullptr, note);
}

QWidget* makeNotAvailablePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(kNotAvailableText, page);
    label->setWordWrap(true);
    layout->addWidget(label);
    // The stretch takes the spare height, so the sentence stays at the top.
    layout->addStretch();
    return page;
}

} // namespace orbel
