/*
 * Records a new shortcut between start() and stop(). While that runs, a local key monitor passes
 * each key to handleKey(), which lets recorderDecision() judge it and swallows it whatever the
 * verdict. The button, Escape, an accepted key, hiding and destruction all end a recording through
 * stop(). The shortcut itself lives in the settings, and refresh() redraws both buttons from there
 * and from m_recording.
 */
#include "HotKeyRecorder.h"

#include "AppSettings.h"

#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Platform/KeyCodes.h"
#include "Platform/Services.h"
#include "Platform/Sound.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace orbel::ambrix {

namespace {
constexpr int kRecordButtonMinWidth = 130;
} // namespace

RecorderDecision recorderDecision(std::uint16_t keyCode, platform::ModifierFlags modifiers) {
    using Kind = RecorderDecision::Kind;
    // Tested before the modifiers, so Escape cancels even with Command held and can never become
    // the shortcut.
    if (keyCode == platform::KeyCode::escape)
        return {.kind = Kind::cancel};
    if (!KeyCombo::makesShortcut(keyCode, modifiers))
        return {.kind = Kind::refuse};
    return {.kind = Kind::accept, .combo = KeyCombo(keyCode, modifiers)};
}

const QString HotKeyRecorder::kRecordingText = QStringLiteral("Pressione o atalho…");

HotKeyRecorder::HotKeyRecorder(AppSettings& settings, std::function<void()> releaseHotKey, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_releaseHotKey(std::move(releaseHotKey)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_button = new QPushButton;
    m_button->setMinimumWidth(kRecordButtonMinWidth);
    m_button->setFont(theme::systemFont(13, QFont::Medium));
    connect(m_button, &QPushButton::clicked, this, [this] { m_recording ? stop() : start(); });
    layout->addWidget(m_button);
    m_reset = new QToolButton;
    m_reset->setAutoRaise(true);
    m_reset->setIcon(SymbolIcons::icon("arrow.counterclockwise"));
    m_reset->setToolTip("Voltar para " + AppSettings::kDefaultHotKey.displayString());
    connect(m_reset, &QToolButton::clicked, this,
            [this] { m_settings.setHotKey(AppSettings::kDefaultHotKey); });
    layout->addWidget(m_reset);
    connect(&settings, &AppSettings::changed, this, [this](const QString& key) {
        if (key == "hotKey")
            refresh();
    });
    refresh();
}

HotKeyRecorder::~HotKeyRecorder() {
    // Uses m_settings when a recording is still running, so the settings must outlive this widget.
    stop();
}

void HotKeyRecorder::start() {
    m_recording = true;
    if (m_releaseHotKey)
        m_releaseHotKey();
    m_monitor = platform::service<platform::InputMonitors>().addLocalKeyMonitor(
        [this](const platform::KeyEvent& key) { return handleKey(key); });
    refresh();
}

void HotKeyRecorder::stop() {
    // Hiding and then destroying the widget calls this twice; the second call ends here, so
    // onHotKeyChange runs once per recording.
    if (!m_recording && !m_monitor.isActive())
        return;
    m_recording = false;
    m_monitor = {};
    refresh();
    if (m_settings.onHotKeyChange)
        m_settings.onHotKeyChange();
}

platform::InputMonitors::Disposition HotKeyRecorder::handleKey(const platform::KeyEvent& key) {
    const RecorderDecision decision = recorderDecision(key.keyCode, key.modifiers);
    switch (decision.kind) {
    case RecorderDecision::Kind::cancel:
        stop();
        break;
    case RecorderDecision::Kind::refuse:
        platform::service<platform::Sound>().beep();
        break;
    case RecorderDecision::Kind::accept:
        // The recording ends while the old shortcut is still stored, and the new one is stored
        // after that. Pressing the current shortcut again stores nothing.
        stop();
        if (decision.combo != m_settings.hotKey())
            m_settings.setHotKey(decision.combo);
        break;
    }
    // Refused keys are swallowed too: a plain Space reaching the focused button would click it and
    // end the recording.
    return platform::InputMonitors::Disposition::swallow;
}

void HotKeyRecorder::refresh() {
    m_button->setText(m_recording ? kRecordingText : m_settings.hotKey().displayString());
    m_reset->setVisible(!m_recording && m_settings.hotKey() != AppSettings::kDefaultHotKey);
}

void HotKeyRecorder::hideEvent(QHideEvent* event) {
    // Without this the monitor would go on swallowing keys for a control nobody can see.
    stop();
    QWidget::hideEvent(event);
}

} // namespace orbel::ambrix
