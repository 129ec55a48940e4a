#pragma once

#include "OrbelCore/KeyCombo.h"
#include "Platform/Handle.h"
#include "Platform/InputMonitors.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace orbel::ambrix {

class AppSettings;

// What a key pressed while recording the shortcut does: Escape ends the recording, a key without
// Control, Option or Command (other than F1–F20) is refused, anything else is the new shortcut.
struct RecorderDecision {
    enum class Kind { cancel, refuse, accept };
    Kind kind = Kind::refuse;
    KeyCombo combo{0, 0};
    bool operator==(const RecorderDecision&) const = default;
};
RecorderDecision recorderDecision(std::uint16_t keyCode, platform::ModifierFlags modifiers);

// The settings page's control for the history panel's shortcut: a button showing it (click and
// press the keys) and a button that puts the factory shortcut back. While it records, the tool's
// shortcut is released so that pressing it records it; when recording ends, the tool registers
// its shortcut again.
class HotKeyRecorder : public QWidget {
    Q_OBJECT
public:
    static const QString kRecordingText;

    // `releaseHotKey` lets go of the tool's registered shortcut.
    HotKeyRecorder(AppSettings& settings, std::function<void()> releaseHotKey, QWidget* parent = nullptr);
    ~HotKeyRecorder() override;

    bool isRecording() const { return m_recording; }
    QPushButton* recordButton() const { return m_button; }
    QToolButton* resetButton() const { return m_reset; }
    void start();
    void stop();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    platform::InputMonitors::Disposition handleKey(const platform::KeyEvent& key);
    void refresh();

    AppSettings& m_settings;
    std::function<void()> m_releaseHotKey;
    bool m_recording = false;
    platform::Handle m_monitor;
    QPushButton* m_button = nullptr;
    QToolButton* m_reset = nullptr;
};

} // namespace orbel::ambrix
