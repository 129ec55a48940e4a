/*
 * Records one action's shortcut through a button that toggles between start() and stop(). Starting
 * suspends the centre, drops its registrations and installs a key and a mouse monitor; an accepted
 * press is stored in the settings and ends in stop(), which releases the monitors, resumes the
 * centre and applies the stored map. Hiding and destruction go through stop() too, so a suspension
 * is not left behind. What the button shows is worked out afresh in refresh() from the recording
 * flag and the stored map.
 */
#include "ShortcutRecorder.h"

#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Platform/KeyCodes.h"
#include "Platform/ModifierFlags.h"
#include "Platform/Services.h"
#include "Platform/Sound.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/KeyboardLayout.h"
#include "VistrelKit/Settings/ShortcutCenter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace orbel::vistrel {

namespace {

constexpr int kRecorderSpacing = 6;
constexpr int kRecorderMinimumWidth = 150;
constexpr qreal kRecorderFontSize = 12.5;
constexpr int kRemoveSymbolSize = 14;
// Control, option or command: shift alone does not make a shortcut.
constexpr platform::ModifierFlags kChordMask =
    platform::ModifierFlag::control | platform::ModifierFlag::option | platform::ModifierFlag::command;

using Disposition = platform::InputMonitors::Disposition;

} // namespace

const QString ShortcutRecorder::kRecordingText = QStringLiteral("Tecla ou botão do mouse…");
const QString ShortcutRecorder::kNoShortcutText = QStringLiteral("Nenhum");
const QString ShortcutRecorder::kRecordingHelp = QStringLiteral(
    "Pressione a combinação, uma tecla F, ou clique aqui com o botão extra do mouse. Esc cancela.");
const QString ShortcutRecorder::kIdleHelp = QStringLiteral("Clique para gravar um novo atalho");

ShortcutRecorder::ShortcutRecorder(CaptureAction action, AppSettings& settings, ShortcutCenter& center,
                                   QWidget* parent)
    : QWidget(parent), m_action(action), m_settings(settings), m_center(center) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRecorderSpacing);

    m_button = new QPushButton(this);
    m_button->setMinimumWidth(kRecorderMinimumWidth);
    QFont font = theme::systemFont(kRecorderFontSize, QFont::Medium);
    m_button->setFont(font);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_recording)
            stop();
        else
            start();
    });
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    m_remove = new QToolButton(this);
    m_remove->setAutoRaise(true);
    m_remove->setToolTip(QStringLiteral("Remover atalho"));
    m_remove->setFocusPolicy(Qt::NoFocus);
    // Hidden, it keeps its place, so the row does not shift.
    QSizePolicy keepPlace = m_remove->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_remove->setSizePolicy(keepPlace);
    connect(m_remove, &QToolButton::clicked, this,
            [this] { m_settings.setShortcut(std::nullopt, m_action); });
    row->addWidget(m_remove, 0, Qt::AlignVCenter);

    connect(&m_settings, &AppSettings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(setting::shortcuts.key))
            refresh();
    });
    refresh();
}

ShortcutRecorder::~ShortcutRecorder() {
    // The buttons still exist here, since Qt deletes child widgets in the base class destructor,
    // which runs later; stop() can therefore refresh them.
    stop();
}

// Looks the action up in the settings on each call, so there is no copy here to go stale.
std::optional<Shortcut> ShortcutRecorder::current() const {
    const ShortcutMap& map = m_settings.get(setting::shortcuts);
    const auto it = map.find(m_action);
    return it == map.end() ? std::nullopt : std::optional<Shortcut>(it->second);
}

void ShortcutRecorder::start() {
    if (m_recording)
        return;
    m_recording = true;
    // Tracked apart from m_recording so that this recorder takes one suspension at most and stop()
    // gives back exactly that one.
    if (!m_suspending) {
        m_center.suspend();
        m_suspending = true;
    }
    m_center.unregisterAll();
    auto& monitors = platform::service<platform::InputMonitors>();
    // Both monitor callbacks capture this, so their handles must be released before the recorder
    // is gone.
    m_keyMonitor =
        monitors.addLocalKeyMonitor([this](const platform::KeyEvent& key) { return handleKey(key); });
    m_mouseMonitor = monitors.addLocalOtherMouseMonitor(
        [this](const platform::InputMonitors::OtherMouseDown& press) { return handleMouse(press); });
    refresh();
}

void ShortcutRecorder::stop() {
    // An idle recorder leaves here, so hiding or destroying it does not apply the whole shortcut
    // map again.
    if (!m_recording && !m_keyMonitor.isActive())
        return;
    m_recording = false;
    m_keyMonitor.release();
    m_mouseMonitor.release();
    // Counted: another recorder still recording keeps the centre suspended, and this apply then
    // puts nothing in force; that recorder's own stop does.
    if (m_suspending) {
        m_center.resume();
        m_suspending = false;
    }
    // The actions that apply() reports go into the settings, where the shortcuts tab reads them
    // for its warning about refused shortcuts.
    m_settings.setFailedShortcuts(m_center.apply(m_settings.get(setting::shortcuts)));
    refresh();
}

Disposition ShortcutRecorder::handleKey(const platform::KeyEvent& key) {
    // Modifier bits outside the mask are dropped here, so they neither spoil the test for a bare
    // Esc nor end up in the stored shortcut.
    const auto modifiers = key.modifiers & platform::ModifierFlag::shortcutMask;
    // Only Esc without modifiers cancels. With command held, it fails this test, passes the chord
    // test below and is recorded like other keys.
    if (key.keyCode == platform::KeyCode::escape && modifiers == 0) {
        stop();
    } else if ((modifiers & kChordMask) == 0 && !KeyboardLayout::standaloneKeyCodes().count(key.keyCode)) {
        // Recording goes on after the beep. Shift+A ends up here, while Command+Shift+A is
        // accepted and keeps its shift.
        platform::service<platform::Sound>().beep();
    } else {
        // Stored first: the tool re-applies the map while the centre is still suspended, and the
        // registration that counts comes from stop().
        m_settings.setShortcut(Shortcut{Shortcut::Key{key.keyCode}, modifiers}, m_action);
        stop();
    }
    // Nothing typed while recording reaches any other view.
    return Disposition::swallow;
}

Disposition ShortcutRecorder::handleMouse(const platform::InputMonitors::OtherMouseDown& press) {
    // Buttons 0 and 1 pass on, so ordinary clicks keep working while recording, among them the
    // click on the main button that cancels. From button 2 up a press is recorded, and unlike a
    // letter key it needs no modifier.
    if (press.button < 2)
        return Disposition::pass;
    m_settings.setShortcut(
        Shortcut{Shortcut::Mouse{press.button}, press.modifiers & platform::ModifierFlag::shortcutMask},
        m_action);
    stop();
    return Disposition::swallow;
}

void ShortcutRecorder::hideEvent(QHideEvent* event) {
    // The key monitor swallows what is typed, so it must not stay on once the recorder is out of
    // sight.
    stop();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::changeEvent(QEvent* event) {
    // The button's palette and the remove icon are made from the colours of the moment, so a new
    // appearance needs them rebuilt. refresh() sets the palette of the button, not of this widget,
    // so it does not lead back here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
    QWidget::changeEvent(event);
}

void ShortcutRecorder::refresh() {
    const auto shortcut = current();
    // Recording takes precedence over a stored shortcut, which stays in the settings and shows
    // again if the recording is cancelled.
    m_button->setText(m_recording ? kRecordingText : shortcut ? shortcut->displayString() : kNoShortcutText);
    m_button->setToolTip(m_recording ? kRecordingHelp : kIdleHelp);
    m_remove->setVisible(shortcut && !m_recording);
    m_remove->setIcon(QIcon(SymbolIcons::pixmap(QStringLiteral("xmark.circle.fill"), kRemoveSymbolSize,
                                                theme::secondary(), devicePixelRatioF())));

    // Tinted with the accent while recording; the text in the button's own colour while
    // recording or set, the placeholder colour otherwise.
    const QPalette base = palette();
    // Starts from the recorder's own palette, not the button's last one, so a recording tint is
    // gone at the next refresh.
    QPalette look = base;
    if (m_recording) {
        look.setColor(QPalette::Button, base.color(QPalette::Highlight));
        look.setColor(QPalette::ButtonText, base.color(QPalette::HighlightedText));
    } else if (!shortcut) {
        look.setColor(QPalette::ButtonText, base.color(QPalette::PlaceholderText));
    }
    m_button->setPalette(look);
}

} // namespace orbel::vistrel
