/*
 * Shows whether the "Novo arquivo ›" extension of the file manager is installed and lets the user
 * switch it. The FileManager service holds the state; the row keeps no copy and reads it again
 * when built, when shown and after each switch. Where the extension is not available the row is
 * built as a label with no toggle.
 */
#include "FinderMenuRow.h"

#include "NewFileInfo.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SwitchToggle.h"
#include "OrbelCore/SystemColor.h"
#include "Platform/FileManager.h"
#include "Platform/Log.h"
#include "Platform/Services.h"

#include <QHBoxLayout>

namespace orbel::newfile {

const QString FinderMenuRow::kTitle = "No clique direito do gerenciador de arquivos";
const QString FinderMenuRow::kUnavailable =
    "Precisa do Nautilus com as extensões em Python (pacote python3-nautilus).";
const QString FinderMenuRow::kOn =
    "Clique com o botão direito no fundo de uma janela do gerenciador de arquivos "
    "(ou sobre um item): Novo arquivo › e o tipo.";
const QString FinderMenuRow::kOff = "Liga o menu “Novo arquivo ›” no Nautilus. Ele aparece quando o Nautilus "
                                    "abrir de novo.";

FinderMenuRow::FinderMenuRow(QWidget* parent) : QWidget(parent) {
    auto& fileManager = platform::service<platform::FileManager>();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool available = fileManager.menuExtensionAvailable();
    m_label = new SettingsLabel(kTitle, available ? kOff : kUnavailable, QString("cursorarrow.click.2"),
                                SystemColor::green);
    layout->addWidget(m_label, 1);
    // m_toggle stays null from here on, which showEvent checks before it calls showState.
    if (!available)
        return;
    m_toggle = new SwitchToggle;
    layout->addWidget(m_toggle);
    showState(fileManager.isMenuExtensionEnabled());
    connect(m_toggle, &SwitchToggle::clicked, this, [this](bool on) {
        auto& files = platform::service<platform::FileManager>();
        if (const platform::Result switched = files.setMenuExtensionEnabled(on); !switched)
            platform::service<platform::Log>().error("Novo Arquivo", switched.message);
        // Read back instead of taken from "on": if the switch failed, the toggle returns to the
        // state the service reports.
        showState(files.isMenuExtensionEnabled());
    });
}

void FinderMenuRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_toggle)
        showState(platform::service<platform::FileManager>().isMenuExtensionEnabled());
}

// Requires m_toggle, so call it only where the extension is available. The detail text always
// follows the switch.
void FinderMenuRow::showState(bool enabled) {
    m_toggle->setChecked(enabled);
    m_label->detailLabel()->setText(enabled ? kOn : kOff);
}

} // namespace orbel::newfile
