/*
 * Lays out the tool's panel block: a titled section with a grid of template chips and a hint line
 * below. The constructor builds the fixed frame once, and rebuild() refills only the content
 * layout when the template list, the use counts or the shortcut change. Clicks do not act
 * directly: they pass an action to the PanelDismiss callback, which decides when it runs.
 */
#include "NewFilePanelView.h"

#include "NewFileSettings.h"
#include "NewFileTool.h"
#include "TemplateChip.h"
#include "TemplateStore.h"

#include "OrbelCore/ClearLayout.h"
#include "OrbelCore/IconView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Platform/FileManager.h"
#include "Platform/Services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbel::newfile {

namespace {

constexpr int kGridSpacing = 6;
constexpr int kHintSpacing = 4;
constexpr int kHintSymbolSide = 10;

} // namespace

NewFilePanelView::NewFilePanelView(NewFileTool& tool, PanelDismiss dismiss, QWidget* parent)
    : QWidget(parent), m_tool(tool), m_dismiss(std::move(dismiss)) {
    const ToolInfo info = tool.info();
    auto* accessory = new PanelLinkButton("Modelos", QString("folder"), [this] {
        // The folder path is read at the click and captured by value, so the action does not
        // depend on this view when it runs.
        m_dismiss(
            [folder = m_tool.store().folder()] { platform::service<platform::FileManager>().open(folder); });
    });
    auto* content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelSection(info.name, info.symbol, info.tint, accessory, content));
    rebuild();
    connect(&tool.store(), &TemplateStore::templatesChanged, this, &NewFilePanelView::rebuild);
    connect(&tool.settings(), &NewFileSettings::changed, this, [this](const QString& key) {
        // Use counts decide the order of the chips and the shortcut is part of the hint; the other
        // settings show nowhere here.
        if (key == "useCounts" || key == "hotKey")
            rebuild();
    });
}

QString NewFilePanelView::hintText(const std::optional<QString>& shortcut, const QString& fallbackFolder) {
    QString text =
        QString("Na pasta aberta no gerenciador de arquivos (sem janela aberta: %1)").arg(fallbackFolder);
    // With shortcut "X" and folder "Y" the line ends "(sem janela aberta: Y) · X em qualquer app";
    // without a shortcut it stops after the parenthesis.
    if (shortcut)
        text += " · " + *shortcut + " em qualquer app";
    return text;
}

void NewFilePanelView::rebuild() {
    clearLayoutLater(*m_contentLayout);
    // The old grid belongs to the content being cleared. With no templates this stays null, and so
    // does what grid() returns.
    m_grid = nullptr;
    const std::vector<FileTemplate> templates = m_tool.orderedTemplates();
    if (templates.empty()) {
        m_contentLayout->addWidget(new KitLabel("Nenhum modelo. Ponha arquivos na pasta de modelos.",
                                                theme::systemFont(12), KitLabel::Style::secondary));
    } else {
        auto* gridHolder = new QWidget;
        m_grid = new QGridLayout(gridHolder);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(kGridSpacing);
        // Equal stretch also holds for columns without a chip, so one or two templates do not
        // spread over the whole width.
        for (int column = 0; column < kColumns; ++column)
            m_grid->setColumnStretch(column, 1);
        for (std::size_t i = 0; i < templates.size(); ++i) {
            const FileTemplate& file = templates[i];
            // The chip's action owns a copy of the template, so it stays valid when the store's
            // list changes. The inner lambda captures the tool and not this view, because it may
            // run after the panel is gone; the tool itself must still exist then.
            auto* chip = new TemplateChip(file, m_tool.store().icon(file), [this, file] {
                m_dismiss([tool = &m_tool, file] { tool->create(file, std::nullopt); });
            });
            // Fills row by row: with three columns, index 4 lands in row 1, column 1.
            m_grid->addWidget(chip, int(i) / kColumns, int(i) % kColumns);
        }
        m_contentLayout->addWidget(gridHolder);
    }
    auto* hint = new QWidget;
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(kHintSpacing);
    hintRow->addWidget(new IconView(SymbolIcons::icon("macwindow"), kHintSymbolSide));
    const auto& combo = m_tool.settings().hotKey();
    auto* text = new KitLabel(hintText(combo ? std::optional(combo->displayString()) : std::nullopt,
                                       Orbel::displayPath(m_tool.fallbackFolder())),
                              theme::systemFont(11), KitLabel::Style::secondary);
    text->setWraps(true);
    hintRow->addWidget(text, 1);
    m_contentLayout->addWidget(hint);
}

} // namespace orbel::newfile
