/*
 * Lends one colour dialog to a succession of callers. Opening it drops the previous caller,
 * records the new one and shows its colour; from then on changed() passes the picks to the
 * recorded callback until forget() cuts the link. The dialog is created on the first open and kept
 * until the bridge is destroyed.
 */
#include "ColorPanelBridge.h"

#include <QColorDialog>

namespace orbel::vistrel {

ColorPanelBridge::ColorPanelBridge(AppContext&) {}

ColorPanelBridge::~ColorPanelBridge() {
    disconnect(m_receiverGone);
}

void ColorPanelBridge::open(const RGBA& color, std::function<void(const RGBA&)> onChange,
                            const QObject* receiver) {
    forget(m_receiver);
    m_onChange = std::move(onChange);
    m_receiver = receiver;
    // Without a receiver the callback lasts until the next open() or forget(nullptr). When
    // destroyed fires, the QPointer already reads null, so the lambda passes m_receiver itself and
    // the match in forget() still holds.
    if (receiver)
        m_receiverGone = connect(receiver, &QObject::destroyed, this, [this] { forget(m_receiver); });
    if (!m_panel) {
        m_panel = std::make_unique<QColorDialog>();
        // A live panel: every pick applies at once, as the user moves through the colours.
        m_panel->setOptions(QColorDialog::NoButtons);
        m_panel->setWindowTitle(QStringLiteral("Cores"));
        m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
        connect(m_panel.get(), &QColorDialog::currentColorChanged, this, &ColorPanelBridge::changed);
    }
    {
        // Showing the caller's colour is no pick of its own.
        const QSignalBlocker quiet(m_panel.get());
        m_panel->setCurrentColor(color.toColor());
    }
    m_panel->show();
    m_panel->raise();
}

void ColorPanelBridge::forget(const QObject* receiver) {
    if (receiver != m_receiver)
        return;
    disconnect(m_receiverGone);
    m_onChange = nullptr;
    m_receiver = nullptr;
}

void ColorPanelBridge::changed() {
    if (m_onChange)
        m_onChange(RGBA::fromColor(m_panel->currentColor()));
}

} // namespace orbel::vistrel
