/*
 * Shows one warning row, with a quit button, for each of the given applications that is running,
 * and hides itself when none is. The owner drives it through setTick(), which makes rebuild() ask
 * for the running state again; the widget has no timer of its own. A click asks the application to
 * quit and then calls the owner's callback.
 */
#include "LegacyWarning.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr int kSpacing = 10;
constexpr int kMinimumGap = 12;
constexpr qreal kBadgeSize = 22;
} // namespace

LegacyWarning::LegacyWarning(std::vector<LegacyApps::App> apps, int tick, std::function<void()> onQuit,
                             QWidget* parent)
    : QWidget(parent), m_apps(std::move(apps)), m_tick(tick), m_onQuit(std::move(onQuit)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsSection(QString(), this);
    layout->addWidget(m_section);
    rebuild();
}

QString LegacyWarning::message(const QString& displayName) {
    return "O " + displayName +
           " avulso também está aberto. Feche-o: o Orbel já faz o mesmo trabalho, e os dois juntos se "
           "atrapalham.";
}

QString LegacyWarning::quitTitle(const QString& displayName) {
    return "Fechar o " + displayName;
}

// The number is only stored and does not affect the rows, so a call with an unchanged tick also
// looks again.
void LegacyWarning::setTick(int tick) {
    m_tick = tick;
    rebuild();
}

// Indexes follow the rows shown, not the list given to the constructor: if only the second
// application runs, its button is at 0. Any other index gives null.
QPushButton* LegacyWarning::quitButton(int index) const {
    return index >= 0 && index < static_cast<int>(m_buttons.size()) ? m_buttons[index] : nullptr;
}

// Compares the running applications and their names with those of the last build and replaces the
// rows only when something differs.
void LegacyWarning::rebuild() {
    std::vector<LegacyApps::App> running;
    QStringList names;
    for (const LegacyApps::App& app : m_apps) {
        if (app.isRunning()) {
            running.push_back(app);
            names << app.displayName();
        }
    }
    // Must come before the early return: with nothing running at the first build, all lists are
    // empty and match, yet the widget still has to be hidden.
    setVisible(!running.empty());
    // Rows that would come out the same stay, so a focused button keeps its focus.
    if (running == m_shown && names == m_names && m_section->rowCount() == static_cast<int>(running.size()))
        return;
    m_shown = running;
    // Kept parallel to m_shown: the same index gives an application and its name in the loop
    // below, so both are replaced together.
    m_names = names;
    m_section->clearRows();
    m_buttons.clear();
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const LegacyApps::App& app = m_shown[i];
        const QString& name = m_names[int(i)];
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(kSpacing);
        line->addWidget(new ToolBadge("exclamationmark", SystemColor::orange, kBadgeSize, row), 0,
                        Qt::AlignVCenter);
        auto* text = new KitLabel(message(name), theme::textFont(theme::TextStyle::callout),
                                  KitLabel::Style::primary, row);
        text->setWraps(true);
        line->addWidget(text, 1, Qt::AlignVCenter);
        line->addSpacerItem(new QSpacerItem(kMinimumGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        auto* button = new QPushButton(quitTitle(name), row);
        // Captures its own copy of the application, since m_shown is overwritten when a later
        // rebuild finds a change. The callback may be empty, hence the check.
        connect(button, &QPushButton::clicked, this, [this, app] {
            app.quit();
            if (m_onQuit)
                m_onQuit();
        });
        line->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.push_back(button);
        m_section->addRow(row);
    }
}

} // namespace orbel
