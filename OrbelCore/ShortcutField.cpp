/*
 * Records a key combination on a button and reports it to its owner. Recording suspends the shared
 * `HotKeyCenter` and listens through a local key monitor; `handleKey` judges each key, and
 * `stopRecording` undoes both and learns from `resume` whether the new combination was refused.
 * For a recorded key, `comboChanged` therefore goes out before the center resumes and
 * `comboRefused` after it. Every way out of recording must pass through `stopRecording`, or the
 * shortcuts stay suspended.
 */
#include "ShortcutField.h"

#include "HotKeyCenter.h"
#include "Platform/KeyCodes.h"
#include "Platform/Services.h"
#include "Platform/Sound.h"
#include "SymbolIcons.h"
#include "SystemColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace orbel {

const QString ShortcutField::kRecordingText = QStringLiteral("Aperte o atalho…");
const QString ShortcutField::kNoShortcutText = QStringLiteral("Sem atalho");
const QString ShortcutField::kHelpText =
    QStringLiteral("Clique e aperte a combinação. Esc cancela, Backspace deixa sem atalho.");
const QString ShortcutField::kRefusedText =
    QStringLiteral("Esse atalho já está em uso por outro app. Escolha outro.");

ShortcutField::ShortcutField(HotKeyCenter& hotKeys, const std::optional<KeyCombo>& combo,
                             const std::optional<KeyCombo>& defaultCombo, QWidget* parent)
    : QWidget(parent), m_hotKeys(hotKeys), m_combo(combo), m_default(defaultCombo) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_reset = new QToolButton(this);
    m_reset->setAutoRaise(true);
    m_reset->setIcon(SymbolIcons::icon("arrow.counterclockwise"));
    m_reset->setFocusPolicy(Qt::NoFocus);
    connect(m_reset, &QToolButton::clicked, this, [this] { setComboByUser(m_default); });
    layout->addWidget(m_reset, 0, Qt::AlignVCenter);

    m_button = new QPushButton(this);
    m_button->setMinimumWidth(96);
    m_button->setToolTip(kHelpText);
    QFont font = m_button->font();
    font.setPointSizeF(12);
    font.setWeight(QFont::Medium);
    m_button->setFont(font);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_recording)
            stopRecording();
        else
            startRecording();
    });
    layout->addWidget(m_button, 0, Qt::AlignVCenter);

    refresh();
}

ShortcutField::~ShortcutField() {
    // A field that goes away mid-recording must not leave every shortcut switched off.
    stopRecording();
}

// Meant for the owner's own changes: no `comboChanged` is emitted, and an earlier refusal mark is
// dropped.
void ShortcutField::setCombo(const std::optional<KeyCombo>& combo) {
    m_combo = combo;
    m_refused = false;
    refresh();
}

void ShortcutField::startRecording() {
    if (m_recording)
        return;
    m_recording = true;
    m_refused = false;
    m_recorded.reset();
    // Suspended first, so that pressing a combination already registered records it instead of
    // running it.
    m_hotKeys.suspend();
    m_monitor = platform::service<platform::InputMonitors>().addLocalKeyMonitor(
        [this](const platform::KeyEvent& key) { return handleKey(key); });
    refresh();
}

void ShortcutField::stopRecording() {
    // Hiding and the destructor call this too, and `resume` must run only for a recording that was
    // started.
    if (!m_recording && !m_monitor.isActive())
        return;
    m_recording = false;
    m_monitor.release();
    const auto refusals = m_hotKeys.resume();
    // Emptied here, so one recording is judged once. After Esc or Backspace it holds nothing, and
    // refusals of other shortcuts are ignored.
    const auto recorded = std::exchange(m_recorded, std::nullopt);
    if (recorded) {
        for (const auto& refusal : refusals) {
            if (refusal.combo == *recorded)
                m_refused = true;
        }
    }
    refresh();
    // `m_refused` was cleared when recording started and is set only in the loop above, so
    // `recorded` holds a value here.
    if (m_refused)
        emit comboRefused(*recorded);
}

platform::InputMonitors::Disposition ShortcutField::handleKey(const platform::KeyEvent& key) {
    // Tested before `makesShortcut` and without looking at the modifiers, so no combination on
    // these keys or Esc can be recorded.
    if (key.keyCode == platform::KeyCode::deleteBackward || key.keyCode == platform::KeyCode::deleteForward) {
        setComboByUser(std::nullopt);
        stopRecording();
    } else if (key.keyCode == platform::KeyCode::escape) {
        stopRecording();
    } else if (!KeyCombo::makesShortcut(key.keyCode, key.modifiers)) {
        platform::service<platform::Sound>().beep();
    } else {
        const KeyCombo combo(key.keyCode, key.modifiers);
        // Kept for `stopRecording` to compare: if B replaces A and `resume` refuses B, the field
        // keeps B, shows it in red and emits `comboRefused`.
        m_recorded = combo;
        // The owner re-registers while the center is still suspended; the key is switched on
        // (or refused) when recording stops.
        setComboByUser(combo);
        stopRecording();
    }
    // Nothing typed while recording reaches any other view.
    return platform::InputMonitors::Disposition::swallow;
}

void ShortcutField::setComboByUser(const std::optional<KeyCombo>& combo) {
    m_combo = combo;
    m_refused = false;
    refresh();
    // The signal comes last, so a slot that calls `setCombo` has the final word.
    emit comboChanged(combo);
}

void ShortcutField::hideEvent(QHideEvent* event) {
    stopRecording();
    QWidget::hideEvent(event);
}

void ShortcutField::changeEvent(QEvent* event) {
    // The button carries a palette built from this widget's, so it has to be built again when that
    // one changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
    QWidget::changeEvent(event);
}

void ShortcutField::refresh() {
    // Offered only when it would change something: with a default set, a field without a shortcut
    // shows it, and one already at the default does not.
    m_reset->setVisible(!m_recording && m_default && m_combo != m_default);
    if (m_default)
        m_reset->setToolTip(QStringLiteral("Voltar para ") + m_default->displayString());

    if (m_recording)
        m_button->setText(kRecordingText);
    else if (!m_combo)
        m_button->setText(kNoShortcutText);
    else
        m_button->setText(m_combo->displayString());
    m_button->setToolTip(m_refused ? kRefusedText : kHelpText);

    // Accent while recording; the text in the primary colour while recording or set, secondary
    // when there is no shortcut, red when the combination was refused.
    const QPalette base = palette();
    // Starts from the field's own palette, not the button's, so the colours of an earlier state do
    // not linger.
    QPalette look = base;
    if (m_recording) {
        look.setColor(QPalette::Button, base.color(QPalette::Highlight));
        look.setColor(QPalette::ButtonText, base.color(QPalette::HighlightedText));
    } else if (m_refused) {
        look.setColor(QPalette::ButtonText, systemColor(SystemColor::red, false));
    } else if (!m_combo) {
        look.setColor(QPalette::ButtonText, base.color(QPalette::PlaceholderText));
    }
    m_button->setPalette(look);
}

} // namespace orbel
