/*
 * Builds the settings page of the varal: rows tied to setting keys, a count stepper and a button
 * that empties the store. The picker and switch rows are handed their key when made, while the
 * stepper is wired by hand in both directions: its valueChanged writes varalMaxItems and
 * showMaxItems reads it back. The clear button acts on the VaralStore, whose itemsChanged signal
 * leads to showClearState.
 */
#include "VaralSettings.h"

#include "CountStepper.h"
#include "LabelledRow.h"

#include "OrbelCore/PlatformWords.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SystemColor.h"
#include "OrbelCore/Theme.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include <QPushButton>

namespace orbel::vistrel {

// The store is kept by reference and used again on later clicks and signals, so it must outlive
// the page.
VaralSettings::VaralSettings(AppSettings& settings, VaralStore& varal, QWidget* parent)
    : SettingsPage(settings, parent), m_varal(varal) {
    SettingsSection* strip = newSection(
        QStringLiteral("Varal"),
        QStringLiteral(
            "As capturas ficam penduradas na borda direita da tela, mostrando só um pedaço. Passe o mouse "
            "para ver inteira, arraste para qualquer app ou clique para editar. Quando passar do máximo, a "
            "mais antiga sai."));
    strip->addRow(
        switchRow(setting::varalEnabled, label(QStringLiteral("Pendurar as capturas no varal"),
                                               QStringLiteral("rectangle.portrait.on.rectangle.portrait"))));
    m_peekRow =
        pickerRow(setting::varalPeek,
                  label(QStringLiteral("Quanto aparece"), QStringLiteral("rectangle.righthalf.inset.filled")),
                  {{VaralPeek::small, QStringLiteral("Um pedaço")},
                   {VaralPeek::medium, QStringLiteral("Metade")},
                   {VaralPeek::large, QStringLiteral("Quase toda")}});
    strip->addRow(m_peekRow);
    // The choices are stored as seconds, so one minute is 60 and five minutes 300; 0 is the choice
    // without a time limit.
    m_lifetimeRow =
        pickerRow(setting::varalLifetime, label(QStringLiteral("Fica no varal"), QStringLiteral("clock")),
                  {{0, QStringLiteral("Até eu tirar")},
                   {10, QStringLiteral("10 segundos")},
                   {30, QStringLiteral("30 segundos")},
                   {60, QStringLiteral("1 minuto")},
                   {300, QStringLiteral("5 minutos")}});
    strip->addRow(m_lifetimeRow);
    m_maxItems = new CountStepper;
    m_maxItems->setRange(1, 30);
    m_maxItems->setSingleStep(1);
    m_maxItems->setAccessibleName(QStringLiteral("No máximo"));
    // Connected after setRange, which can move the spin box's value into the range and emit
    // valueChanged; connected earlier, building the page could overwrite the stored count.
    connect(m_maxItems, &QSpinBox::valueChanged, this,
            [this](int count) { m_settings.set(setting::varalMaxItems, count); });
    strip->addRow(new LabelledRow(label(QStringLiteral("No máximo"), QStringLiteral("number")), m_maxItems));
    m_screenRow = pickerRow(setting::varalScreen, label(QStringLiteral("Tela"), QStringLiteral("display")),
                            {{VaralScreen::main, QStringLiteral("Tela principal")},
                             {VaralScreen::pointer, QStringLiteral("Tela onde está o ponteiro")}});
    strip->addRow(m_screenRow);

    SettingsSection* drag = newSection(QString());
    drag->addRow(switchRow(setting::varalRemoveAfterDrag,
                           label(QStringLiteral("Tirar do varal depois de arrastar para um app"),
                                 QStringLiteral("hand.point.up.left.fill"))));
    drag->addRow(switchRow(setting::varalPersist,
                           label(QStringLiteral("Manter o varal ao reiniciar o ") + words::kComputer,
                                 QStringLiteral("arrow.clockwise"))));

    SettingsSection* shelf = newSection(QStringLiteral("Prateleira"));
    m_shelfRow = switchRow(
        setting::shelfEnabled,
        label(QStringLiteral("Prateleira para qualquer arquivo"), QStringLiteral("tray.full.fill"),
              QStringLiteral(
                  "Ao arrastar arquivos em qualquer app, aparece uma bandeja embaixo, na mesma borda. Solte "
                  "ali, vá aonde precisar e arraste de volta, um a um ou todos juntos. Só a referência é "
                  "guardada: nada é copiado.")));
    shelf->addRow(m_shelfRow);

    SettingsSection* clearing = newSection(QString());
    m_clear = new QPushButton(QStringLiteral("Limpar o varal agora"));
    // Destructive: drawn in red, and it asks nothing.
    QPalette destructive = m_clear->palette();
    destructive.setColor(QPalette::ButtonText, theme::color(SystemColor::red));
    m_clear->setPalette(destructive);
    m_clear->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The handler does not touch the button itself: its enabled state follows from the store's
    // itemsChanged.
    connect(m_clear, &QPushButton::clicked, this, [this] { m_varal.removeAll(); });
    clearing->addRow(m_clear);
    connect(&m_varal, &VaralStore::itemsChanged, this, &VaralSettings::showClearState);

    // The key is ignored, so a change to any setting reads the count again; this also picks up a
    // count changed outside this page.
    onSettingsChanged([this](const QString&) { showMaxItems(); });
    // Neither signal has fired for the state found at construction, so both controls are brought
    // up to date by hand once.
    showMaxItems();
    showClearState();
}

void VaralSettings::showMaxItems() {
    // Without the blocker, setValue would emit valueChanged and the connected lambda would write
    // the shown number back to the settings. That matters when the spin box clamps: a count of 50
    // is shown as 30, and showing it must not store 30.
    const QSignalBlocker block(m_maxItems);
    m_maxItems->setValue(int(m_settings.get(setting::varalMaxItems)));
}

void VaralSettings::showClearState() {
    // An empty store leaves nothing to clear, so the button is greyed out until an item arrives.
    m_clear->setEnabled(!m_varal.items().isEmpty());
}

} // namespace orbel::vistrel
