#pragma once

#include "Platform/Handle.h"

#include <QObject>

class QLineEdit;

namespace orbel::ambrix {

// Stops a text field's caret blinking once the field has had no key, click or focus for a while,
// and lets it blink again at the next one, as desktop toolkits do: a blinking caret wakes the
// program twice a second for as long as the field keeps the focus. Qt reads the blink period
// for the whole application, so the period is set aside while stopped and put back when the
// field is used again or loses the focus.
class CaretBlinkTimeout : public QObject {
public:
    explicit CaretBlinkTimeout(QLineEdit& field);
    ~CaretBlinkTimeout() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resume();
    void restart();
    void stop();

    platform::Handle m_stop;
    // The blink period set aside while stopped; zero while the caret blinks as the system says.
    int m_heldFlashTime = 0;
};

} // namespace orbel::ambrix
