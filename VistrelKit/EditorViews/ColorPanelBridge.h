#pragma once

#include "VistrelKit/Editor/RGBA.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QColorDialog;

namespace orbel {
class AppContext;
}

namespace orbel::vistrel {

// The one colour panel every editor shares: a non-modal colour dialog that reports each colour
// as it is picked to whoever opened it last. The program's one is the context's
// (context.model<ColorPanelBridge>()).
class ColorPanelBridge : public QObject {
    Q_OBJECT
public:
    explicit ColorPanelBridge(AppContext& context);
    ~ColorPanelBridge() override;

    // Shows the panel on `color` without taking the keyboard; from now on its colours go to
    // `onChange` only, for as long as `receiver` lives and has not been forgotten.
    void open(const RGBA& color, std::function<void(const RGBA&)> onChange, const QObject* receiver);
    // The receiver's editor closed: its colours stop arriving (the panel may stay open).
    void forget(const QObject* receiver);
    bool hasReceiver() const { return static_cast<bool>(m_onChange); }

    // The panel, once opened.
    QColorDialog* panel() const { return m_panel.get(); }

private:
    void changed();

    std::unique_ptr<QColorDialog> m_panel;
    std::function<void(const RGBA&)> m_onChange;
    QPointer<const QObject> m_receiver;
    QMetaObject::Connection m_receiverGone;
};

} // namespace orbel::vistrel
