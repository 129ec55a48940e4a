#pragma once

#include "VistrelKit/Settings/Shortcut.h"

#include <QWidget>

class QLabel;

namespace orbel {
class KitLabel;
class SettingsSection;
} // namespace orbel

namespace orbel::vistrel {

class AppSettings;
class ChoiceCard;

// The first-run introduction at the top of the general tab, asking whether the tool keeps its own
// capture shortcuts or takes over the desktop's; the answer is run at once.
class WelcomeSection : public QWidget {
    Q_OBJECT
public:
    // `systemShortcuts` are the desktop's screenshot shortcuts that were on when the section was made.
    WelcomeSection(AppSettings& settings, ShortcutMap systemShortcuts, QWidget* parent = nullptr);

    // "Print área, Shift+Print tela, Alt+Print janela" from the shortcuts the actions have after a
    // take-over (a desktop key the tool cannot name leaves the action its own), or the fixed list
    // when they have none of the three.
    static QString takeOverList(const ShortcutMap& shortcuts);

    SettingsSection* section() const { return m_section; }
    KitLabel* titleLabel() const { return m_title; }
    QLabel* introLabel() const { return m_intro; }
    ChoiceCard* ownCard() const { return m_own; }
    ChoiceCard* takeOverCard() const { return m_takeOver; }

private:
    void showAnswer();

    AppSettings& m_settings;
    SettingsSection* m_section;
    KitLabel* m_title;
    QLabel* m_intro;
    ChoiceCard* m_own;
    ChoiceCard* m_takeOver;
};

} // namespace orbel::vistrel
