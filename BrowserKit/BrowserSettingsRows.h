#pragma once

#include "BrowserTarget.h"
#include "LinkRule.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbel::browser {

class BrowserModel;
class ProfileCache;

// One target on the settings page: its icon, its editable label, what it is, and the buttons
// that move and remove it.
class TargetRow : public QWidget {
public:
    TargetRow(BrowserTarget target, BrowserModel& model, ProfileCache& profiles, QWidget* parent = nullptr);

    // "Chrome · perfil \"Profile 1\" (Trabalho)", or the name and " não está instalado".
    static QString subtitle(const BrowserTarget& target, ProfileCache& profiles);
    QLineEdit* labelField() const { return m_label; }

private:
    void save();

    BrowserTarget m_target;
    BrowserModel& m_model;
    QLineEdit* m_label;
};

// One rule: on or off, what it looks for, where it sends the link, and its buttons.
class RuleRow : public QWidget {
public:
    RuleRow(LinkRule rule, BrowserModel& model, QWidget* parent = nullptr);

    QLineEdit* valueField() const { return m_value; }
    QComboBox* targetPicker() const { return m_target; }

private:
    void update(const std::function<void(LinkRule&)>& change);

    LinkRule m_rule;
    BrowserModel& m_model;
    QLineEdit* m_value = nullptr;
    QComboBox* m_target = nullptr;
};

// Asks for a Chromium-family browser and the folder of one of its profiles.
class AddProfileSheet : public QDialog {
public:
    using Add = std::function<void(const QString& appPath, const QString& profile)>;

    AddProfileSheet(const std::vector<QString>& browsers, Add add, QWidget* parent = nullptr);

    QComboBox* browserPicker() const { return m_browser; }
    QLineEdit* folderField() const { return m_folder; }
    QPushButton* confirmButton() const { return m_confirm; }
    // "Adicionar": hands over the browser and the folder as typed, and closes; nothing while the
    // folder is no single folder name.
    void confirm();

private:
    std::vector<QString> m_browsers;
    Add m_add;
    QComboBox* m_browser;
    QLineEdit* m_folder;
    QPushButton* m_confirm = nullptr;
};

} // namespace orbel::browser
