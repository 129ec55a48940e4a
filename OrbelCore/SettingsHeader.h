#pragma once

#include "Binding.h"

#include <QWidget>

#include <optional>

namespace orbel {

class KitLabel;
class SwitchToggle;

// The header at the top of a settings page: icon, title, a subtitle of up to two lines and,
// when bound, the on/off switch of what the page configures.
class SettingsHeader : public QWidget {
    Q_OBJECT
public:
    // The header takes ownership of `icon`.
    SettingsHeader(const QString& title, const QString& subtitle, std::optional<Binding<bool>> isOn,
                   QWidget* icon, QWidget* parent = nullptr);

    QWidget* icon() const { return m_icon; }
    KitLabel* titleLabel() const { return m_title; }
    KitLabel* subtitleLabel() const { return m_subtitle; }
    // Null without a binding.
    SwitchToggle* toggle() const { return m_toggle; }

    // Shows the bound value again; call it when the model changed behind the header.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_icon;
    KitLabel* m_title;
    KitLabel* m_subtitle;
    SwitchToggle* m_toggle = nullptr;
    std::optional<Binding<bool>> m_isOn;
};

} // namespace orbel
