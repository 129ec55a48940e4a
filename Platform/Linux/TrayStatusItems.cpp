#include "TrayStatusItems.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace orbel::platform::linuxbackend {

namespace {

ModifierFlags currentModifiers() {
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    ModifierFlags flags = 0;
    if (held & Qt::ShiftModifier)
        flags |= ModifierFlag::shift;
    if (held & Qt::ControlModifier)
        flags |= ModifierFlag::control;
    if (held & Qt::AltModifier)
        flags |= ModifierFlag::option;
    if (held & Qt::MetaModifier)
        flags |= ModifierFlag::command;
    return flags;
}

class TrayStatusItem : public StatusItem {
public:
    explicit TrayStatusItem(std::shared_ptr<Screens> screens) : m_screens(std::move(screens)) {
        QObject::connect(
            &m_tray, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
                StatusClick click;
                click.modifiers = currentModifiers();
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                case QSystemTrayIcon::DoubleClick: // the second of two quick clicks is a click too
                    click.button = StatusClick::Button::left;
                    break;
                case QSystemTrayIcon::Context:
                    click.button = StatusClick::Button::right;
                    break;
                default:
                    return;
                }
                if (onClick)
                    onClick(click);
            });
    }

    void setIcon(const QIcon& icon) override {
        m_tray.setIcon(icon);
        m_tray.show();
    }
    void setToolTip(const QString& text) override { m_tray.setToolTip(text); }
    void setHighlighted(bool) override {}

    void popUpMenu(QMenu* menu) override {
        const QRect geometry = m_tray.geometry();
        const QPoint at = geometry.isValid() ? geometry.bottomLeft() : QCursor::pos();
        menu->exec(at);
    }

    std::optional<QRectF> anchorRect() const override {
        const QRect geometry = m_tray.geometry();
        if (!geometry.isValid() || geometry.isEmpty())
            return std::nullopt;
        return m_screens->fromQt(geometry);
    }

private:
    std::shared_ptr<Screens> m_screens;
    QSystemTrayIcon m_tray;
};

} // namespace

std::unique_ptr<StatusItem> TrayStatusItems::createItem() {
    return std::make_unique<TrayStatusItem>(m_screens);
}

} // namespace orbel::platform::linuxbackend
