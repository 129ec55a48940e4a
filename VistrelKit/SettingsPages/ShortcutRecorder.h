#pragma once

#include "Platform/Handle.h"
#include "Platform/InputMonitors.h"
#include "VistrelKit/Settings/Shortcut.h"

#include <QWidget>

#include <optional>

class QPushButton;
class QToolButton;

namespace orbel::vistrel {

class AppSettings;
class ShortcutCenter;

// Shows an action's shortcut and records a new one when clicked: a combination with control,
// option or command, a function key or Help alone, or an extra mouse button clicked on our
// windows. While it records, the tool's shortcuts are off, so pressing one records it.
class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    static const QString kRecordingText;
    static const QString kNoShortcutText;
    static const QString kRecordingHelp;
    static const QString kIdleHelp;

    ShortcutRecorder(CaptureAction action, AppSettings& settings, ShortcutCenter& center,
                     QWidget* parent = nullptr);
    // A recorder that goes away while recording puts the shortcuts back in force.
    ~ShortcutRecorder() override;

    CaptureAction action() const { return m_action; }
    std::optional<Shortcut> current() const;
    bool isRecording() const { return m_recording; }

    QPushButton* mainButton() const { return m_button; }
    QToolButton* removeButton() const { return m_remove; }

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void start();
    void stop();
    platform::InputMonitors::Disposition handleKey(const platform::KeyEvent& key);
    platform::InputMonitors::Disposition handleMouse(const platform::InputMonitors::OtherMouseDown& press);
    void refresh();

    CaptureAction m_action;
    AppSettings& m_settings;
    ShortcutCenter& m_center;
    bool m_recording = false;
    // Whether this recorder holds one of the centre's suspensions.
    bool m_suspending = false;
    platform::Handle m_keyMonitor;
    platform::Handle m_mouseMonitor;
    QPushButton* m_button;
    QToolButton* m_remove;
};

} // namespace orbel::vistrel
