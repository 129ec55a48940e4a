#include "TrayStatusItems.h"

#include "MenuWidth.h"
#include "TemplateIcon.h"
#include "TrayIconWidget.h"

#include "../StatusFigure.h"
#include "../StatusPlacement.h"
#include "../TextBounds.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <utility>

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

constexpr double kMenuGap = 2;
constexpr double kMenuMargin = 4;

QRect globalGeometry(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// XEmbed trays (trayer among them) publish neither a palette nor a visual of their own, so a
// template icon takes its colour from the tray pixels around it: each time the tray widget is
// painted (docking, the tray redrawing its background) the background is read again, but for the
// paints a new picture of ours causes.
class TrayStatusItem : public QObject, public StatusItem {
public:
    TrayStatusItem(std::shared_ptr<Screens> screens, TrayStatusItems::ScreenReader readScreen)
        : m_screens(std::move(screens)), m_readScreen(std::move(readScreen)) {
        qApp->installEventFilter(this);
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

    ~TrayStatusItem() override {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    void setIcon(const QIcon& icon) override {
        m_template = icon.isMask() ? icon : QIcon();
        m_icon = icon;
        showIcon();
        m_tray.show();
    }
    // Tool tips and titles carry names: the tray lays out no more than the bound.
    void setToolTip(const QString& text) override { m_tray.setToolTip(boundedText(text)); }
    // Trays show one picture per item: the title's figure takes the icon's place, and the whole
    // title names the item's window, where other programs can read it.
    void setTitle(const QString& text) override {
        const QString bounded = boundedText(text);
        if (bounded == m_title)
            return;
        m_title = bounded;
        showIcon();
        if (QWidget* shown = window())
            shown->setWindowTitle(m_title.trimmed());
    }
    void setHighlighted(bool) override {}

    void popUpMenu(QMenu* menu) override {
        // The menu builds its items as it opens: it is bounded and placed once they are there,
        // just before it maps (the Show event).
        m_openMenu = menu;
        m_menuLostToDeactivation = false;
        const QAction* chosen = menu->exec(QCursor::pos());
        // Qt tells the application that it lost the focus 100 ms after the X server did, and
        // closes every popup as it does. The menu holds the keyboard, so a loss it hears of while
        // the menu is open came before the click (a window of ours that had just closed) and
        // reaches a busy program only now: the menu it closed is opened again, once.
        if (!chosen && std::exchange(m_menuLostToDeactivation, false))
            menu->exec(QCursor::pos());
        m_openMenu = nullptr;
    }

    std::optional<QRectF> anchorRect() const override {
        const QRect geometry = m_tray.geometry();
        if (!geometry.isValid() || geometry.isEmpty())
            return std::nullopt;
        return m_screens->fromQt(geometry);
    }

    QWidget* window() const override { return ourTrayWidget(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ApplicationDeactivate && m_openMenu)
            m_menuLostToDeactivation = true;
        if (event->type() == QEvent::Show && watched == m_openMenu) {
            placeMenu(*m_openMenu);
            return false;
        }
        if (event->type() == QEvent::Paint && !m_template.isNull() && watched->isWidgetType() &&
            isOurTrayWidget(static_cast<QWidget*>(watched)) && !std::exchange(m_ownRepaint, false))
            followBackground(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // Beside the item like our other windows, and no wider than a third of its screen.
    void placeMenu(QMenu& menu) {
        const auto placement = StatusPlacement::beside(anchorRect(), *m_screens, kMenuGap, kMenuMargin);
        boundMenuWidth(menu, int(placement.area().width() / 3));
        menu.adjustSize();
        menu.move(m_screens->toQt(placement.frame(menu.sizeHint())).topLeft());
    }

    bool isOurTrayWidget(const QWidget* widget) const {
        return isTrayIconWidget(widget) && widget == ourTrayWidget();
    }

    // Told apart by where it lies, which asks the X server for the coordinates of each embedded
    // window: asked until only ours lies there, then the widget is known by itself, so the paints
    // of every tray icon cost no round trip here. Two icons at one place are the tray still laying
    // them out.
    QWidget* ourTrayWidget() const {
        if (m_widget)
            return m_widget;
        const QRect geometry = m_tray.geometry();
        if (!geometry.isValid())
            return nullptr;
        QWidget* found = nullptr;
        int matches = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!isTrayIconWidget(widget) || globalGeometry(widget) != geometry)
                continue;
            found = found ? found : widget;
            ++matches;
        }
        if (matches == 1) {
            m_widget = found;
            m_backgroundRead = false;
        }
        return found;
    }

    void followBackground(QWidget* widget) {
        QScreen* screen = widget->screen();
        if (!screen)
            return;
        const QRect area = globalGeometry(widget).translated(-screen->geometry().topLeft());
        const QImage shot = m_readScreen(*screen, area);
        const QColor background = templateicon::borderColour(shot);
        if (!background.isValid())
            return;
        m_backgroundRead = true;
        const QColor mark = templateicon::markColourOn(background);
        if (mark == m_markColour)
            return;
        m_markColour = mark;
        // Painted by the paint this event starts, and once more after it, which finds no change.
        showIcon();
    }

    void showIcon() {
        // A new picture does not change the tray around it: the paint it causes keeps the
        // background read last instead of reading the screen again.
        m_ownRepaint = !m_template.isNull() && m_backgroundRead && m_widget && m_widget->isVisible();
        const QIcon icon = m_template.isNull() ? m_icon : templateicon::tinted(m_template, m_markColour);
        if (m_title.isEmpty()) {
            m_tray.setIcon(icon);
            return;
        }
        // A tray gives each item a small square: the title's first word, the figure ("30" of
        // "30 min"), fills it alone, so it can be read; the tool tip says the rest.
        const QColor colour =
            m_template.isNull() ? QApplication::palette().color(QPalette::WindowText) : m_markColour;
        m_tray.setIcon(QIcon(QPixmap::fromImage(statusFigure(m_title.trimmed().section(' ', 0, 0), colour))));
    }

    std::shared_ptr<Screens> m_screens;
    TrayStatusItems::ScreenReader m_readScreen;
    QSystemTrayIcon m_tray;
    QPointer<QMenu> m_openMenu;
    // The widget Qt docked for m_tray, once found; gone with it when the tray drops it.
    mutable QPointer<QWidget> m_widget;
    QIcon m_template;
    QIcon m_icon;
    QString m_title;
    QColor m_markColour = Qt::black;
    // Whether the tray's background was read since the icon docked, and whether the next paint
    // is the one a new picture of ours asked for.
    mutable bool m_backgroundRead = false;
    bool m_ownRepaint = false;
    // Whether the application was deactivated while the menu was open.
    bool m_menuLostToDeactivation = false;
};

} // namespace

TrayStatusItems::TrayStatusItems(std::shared_ptr<Screens> screens, ScreenReader readScreen)
    : m_screens(std::move(screens)), m_readScreen(std::move(readScreen)) {
    if (!m_readScreen)
        m_readScreen = [](QScreen& screen, const QRect& area) {
            return screen.grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        };
}

std::unique_ptr<StatusItem> TrayStatusItems::createItem() {
    return std::make_unique<TrayStatusItem>(m_screens, m_readScreen);
}

} // namespace orbel::platform::linuxbackend
