/*
 * Lays out a welcome text and a question with two cards, and runs the chosen answer on
 * AppSettings. The flag tookOverSystemShortcuts is the single source of truth: the card callbacks
 * check it before acting, and showAnswer derives both selections from it when AppSettings reports
 * that key changed. The platform is also asked about the desktop, and its reply can disable the
 * take-over card. Both that reply and showAnswer use the card pointers, so the cards are built
 * before either is set up.
 */
#include "WelcomeSection.h"

#include "ChoiceCard.h"

#include "OrbelCore/ApplicationIcon.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/Theme.h"
#include "Platform/Services.h"
#include "Platform/SystemShortcuts.h"
#include "VistrelKit/Settings/AppSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orbel::vistrel {

namespace {

constexpr int kWelcomeIconSide = 60;
constexpr int kIntroSpacing = 14;
constexpr int kIntroTextSpacing = 6;
constexpr int kQuestionSpacing = 10;
constexpr int kWelcomeRowPadding = 4;

// Reads the flag afresh on each call, so a callback sees the state at the moment of the click and
// not the one from construction.
bool tookOver(const AppSettings& settings) {
    return settings.get(setting::tookOverSystemShortcuts);
}

} // namespace

QString WelcomeSection::takeOverList(const ShortcutMap& shortcuts) {
    // This array fixes the order of the text, whatever the order of the map: area, then screen,
    // then window.
    const std::pair<CaptureAction, QString> listed[] = {{CaptureAction::area, QStringLiteral("área")},
                                                        {CaptureAction::screen, QStringLiteral("tela")},
                                                        {CaptureAction::window, QStringLiteral("janela")}};
    QStringList pieces;
    for (const auto& [action, word] : listed) {
        const auto it = shortcuts.find(action);
        // An action without a shortcut is left out, not shown blank. With shortcuts for area and
        // window alone, the result has two pieces, the second ending in "janela".
        if (it != shortcuts.end())
            pieces << it->second.displayString() + QStringLiteral(" ") + word;
    }
    // The fixed list appears when none of the three actions is in the map; a single match is
    // enough to suppress it.
    return pieces.isEmpty() ? QStringLiteral("Super+Shift+4 área, Super+Shift+3 tela, Super+Shift+5 janela")
                            : pieces.join(QStringLiteral(", "));
}

WelcomeSection::WelcomeSection(AppSettings& settings, ShortcutMap systemShortcuts, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsSection;
    outer->addWidget(m_section);

    auto* intro = new QWidget;
    auto* introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(0, kWelcomeRowPadding, 0, kWelcomeRowPadding);
    introRow->setSpacing(kIntroSpacing);
    introRow->addWidget(new ApplicationIcon(kWelcomeIconSide, intro), 0, Qt::AlignTop);
    auto* introText = new QVBoxLayout;
    introText->setSpacing(kIntroTextSpacing);
    QFont titleFont = theme::textFont(theme::TextStyle::title3);
    titleFont.setWeight(QFont::DemiBold);
    m_title =
        new KitLabel(QStringLiteral("Bem-vindo às Capturas"), titleFont, KitLabel::Style::primary, intro);
    introText->addWidget(m_title);
    m_intro = new QLabel(
        QStringLiteral(
            "Capturas no tamanho que você vê: numa tela de alta densidade (HiDPI), um print sai com metade "
            "da largura e um "
            "quarto dos pixels, sem perder legibilidade. Cada captura fica pendurada no <b>varal</b>, na "
            "borda direita da tela, pronta para arrastar para um chat ou abrir no editor."),
        intro);
    // The text marks one word with a bold tag, so the format is set explicitly instead of being
    // left to detection.
    m_intro->setTextFormat(Qt::RichText);
    m_intro->setWordWrap(true);
    m_intro->setFont(theme::textFont(theme::TextStyle::body));
    QPalette secondary = m_intro->palette();
    secondary.setColor(QPalette::WindowText, theme::secondary());
    m_intro->setPalette(secondary);
    introText->addWidget(m_intro);
    // The stretch of 1 gives the text the width left over by the icon, which was added with
    // stretch 0.
    introRow->addLayout(introText, 1);
    m_section->addRow(intro);

    auto* question = new QWidget;
    auto* questionColumn = new QVBoxLayout(question);
    questionColumn->setContentsMargins(0, kWelcomeRowPadding, 0, kWelcomeRowPadding);
    questionColumn->setSpacing(kQuestionSpacing);
    questionColumn->addWidget(new KitLabel(QStringLiteral("Quais atalhos você quer usar?"),
                                           theme::textFont(theme::TextStyle::headline),
                                           KitLabel::Style::primary, question));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(kQuestionSpacing);
    // The callback does nothing unless the shortcuts are taken over at that moment, so choosing
    // the answer already in force does not run the give-back again.
    m_own = new ChoiceCard(
        QStringLiteral("Atalhos próprios"),
        QStringLiteral("Ctrl+Shift+4 área, Ctrl+Shift+3 tela, Ctrl+Shift+5 janela, Ctrl+Shift+6 elemento. "
                       "Os do sistema continuam funcionando."),
        !tookOver(m_settings), [this] {
            if (tookOver(m_settings))
                m_settings.giveBackSystemShortcuts();
        });
    // The shortcut list is worked out here, once, from what the actions would have after a
    // take-over. Later shortcut changes do not alter this text. The callback mirrors the other
    // card's: it acts only while the flag is off.
    m_takeOver = new ChoiceCard(QStringLiteral("Assumir os do sistema"),
                                QStringLiteral("O Orbel passa a responder a ") +
                                    takeOverList(m_settings.shortcutsAfterTakeOver(systemShortcuts)) +
                                    QStringLiteral(" e o sistema desliga os dele."),
                                tookOver(m_settings), [this] {
                                    if (!tookOver(m_settings))
                                        m_settings.takeOverSystemShortcuts();
                                });
    // Equal stretch shares the width evenly between the cards, and the top alignment keeps the
    // shorter one from being pulled to the height of the taller.
    cards->addWidget(m_own, 1, Qt::AlignTop);
    cards->addWidget(m_takeOver, 1, Qt::AlignTop);
    questionColumn->addLayout(cards);
    auto* hint =
        new KitLabel(QStringLiteral("Dá para trocar qualquer atalho (inclusive por um botão do mouse) na aba "
                                    "Atalhos, e devolver os do sistema quando quiser."),
                     theme::textFont(theme::TextStyle::callout), KitLabel::Style::secondary, question);
    hint->setWraps(true);
    questionColumn->addWidget(hint);
    m_section->addRow(question);

    // A desktop whose screenshot keys no take-over reaches is offered none.
    platform::service<platform::SystemShortcuts>().describeDesktop(
        [section = QPointer(this)](platform::SystemShortcuts::Desktop desktop) {
            // The QPointer covers a reply that arrives after the section is destroyed. If the
            // shortcuts are already taken over the card stays as it is, whatever the desktop
            // reports, so the current answer is not shown as unavailable.
            if (!section || desktop.hasHotKeys || tookOver(section->m_settings))
                return;
            section->m_takeOver->detailLabel()->setText(
                QStringLiteral("Este ambiente não tem atalhos de captura que o Orbel consiga assumir."));
            section->m_takeOver->setEnabled(false);
        });

    // The answer is the stored flag, wherever the take-over or give-back was started.
    connect(&m_settings, &AppSettings::changed, this, [this](const QString& key) {
        // changed is emitted for other settings too; only this key can alter which card is
        // selected.
        if (key == QLatin1String(setting::tookOverSystemShortcuts.key))
            showAnswer();
    });
}

void WelcomeSection::showAnswer() {
    // Both selections come from the same flag, one negated, so exactly one card is told to be
    // selected.
    m_own->setSelected(!tookOver(m_settings));
    m_takeOver->setSelected(tookOver(m_settings));
}

} // namespace orbel::vistrel
