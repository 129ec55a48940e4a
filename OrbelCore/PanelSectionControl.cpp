#include "PanelSectionControl.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace orbel {

namespace {

// Holds the value as a hidden child of the widget it was set on, so it lives and dies with it.
class ControlHolder : public QObject {
public:
    explicit ControlHolder(QObject* parent) : QObject(parent) {}
    std::optional<PanelSectionControl> value;
};

ControlHolder* holderOf(const QWidget* widget) {
    for (QObject* child : widget->children()) {
        if (auto* holder = dynamic_cast<ControlHolder*>(child))
            return holder;
    }
    return nullptr;
}

} // namespace

QEvent::Type panelSectionControlChangeEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void setPanelSectionControl(QWidget* scope, std::optional<PanelSectionControl> control) {
    if (!scope)
        return;
    ControlHolder* holder = holderOf(scope);
    if (!holder)
        holder = new ControlHolder(scope);
    holder->value = std::move(control);

    QList<QPointer<QWidget>> targets{scope};
    for (QWidget* child : scope->findChildren<QWidget*>())
        targets.append(child);
    for (const auto& target : targets) {
        // A reader may rebuild itself and delete some of its children on the way.
        if (!target)
            continue;
        QEvent event(panelSectionControlChangeEvent());
        QCoreApplication::sendEvent(target, &event);
    }
}

std::optional<PanelSectionControl> panelSectionControl(const QWidget* view) {
    for (const QWidget* widget = view; widget; widget = widget->parentWidget()) {
        if (const ControlHolder* holder = holderOf(widget))
            return holder->value;
    }
    return std::nullopt;
}

} // namespace orbel
