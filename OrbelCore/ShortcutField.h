#pragma once

#include "KeyCombo.h"
#include "Platform/Handle.h"
#include "Platform/InputMonitors.h"

#include <QWidget>

#include <optional>

class QPushButton;
class QToolButton;

namespace orbel {

class HotKeyCenter;

// The settings control that records a shortcut: a button showing the combination (click it and
// press the keys) and, when the tool has a factory shortcut that is not the current one, a
// button that puts the factory shortcut back.
class ShortcutField : public QWidget {
    Q_OBJECT
public:
    static const QString kRecordingText;
    static const QString kNoShortcutText;
    static const QString kHelpText;
    static const QString kRefusedText;

    // `hotKeys` is the center whose shortcuts are switched off while recording.
    ShortcutField(HotKeyCenter& hotKeys, const std::optional<KeyCombo>& combo,
                  const std::optional<KeyCombo>& defaultCombo, QWidget* parent = nullptr);
    ~ShortcutField() override;

    const std::optional<KeyCombo>& combo() const { return m_combo; }
    // The owner's value changed elsewhere; nothing is emitted.
    void setCombo(const std::optional<KeyCombo>& combo);
    const std::optional<KeyCombo>& defaultCombo() const { return m_default; }

    bool isRecording() const { return m_recording; }
    // While recording, every shortcut of the HotKeyCenter is off, so that pressing one records it.
    void startRecording();
    void stopRecording();
    // Whether the system refused the combination last recorded here when the shortcuts came back on.
    bool isRefused() const { return m_refused; }

    QPushButton* recordButton() const { return m_button; }
    QToolButton* resetButton() const { return m_reset; }

signals:
    // The user recorded, cleared or reset the shortcut; the owner stores and registers it.
    void comboChanged(const std::optional<orbel::KeyCombo>& combo);
    // The combination just recorded could not be switched on: another program holds it.
    void comboRefused(const orbel::KeyCombo& combo);

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    platform::InputMonitors::Disposition handleKey(const platform::KeyEvent& key);
    void setComboByUser(const std::optional<KeyCombo>& combo);
    void refresh();

    HotKeyCenter& m_hotKeys;
    std::optional<KeyCombo> m_combo;
    std::optional<KeyCombo> m_default;
    bool m_recording = false;
    platform::Handle m_monitor;
    // The combination recorded in the current session, checked when the shortcuts come back on.
    std::optional<KeyCombo> m_recorded;
    bool m_refused = false;
    QToolButton* m_reset = nullptr;
    QPushButton* m_button = nullptr;
};

} // namespace orbel
