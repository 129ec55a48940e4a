#pragma once

#include "../Screens.h"
#include "../Shared/ObserverTable.h"

namespace orbel::platform::sim {

// Settable displays and pointer. By default one 1440 × 900 screen whose visible frame leaves
// 25 points at the top for the menu bar.
class SimScreens : public Screens {
public:
    SimScreens() {
        Screen screen;
        screen.id = "1";
        screen.uuid = "SIM-1";
        screen.name = "Tela embutida";
        screen.frame = QRectF(0, 0, 1440, 900);
        screen.visibleFrame = QRectF(0, 0, 1440, 875);
        screen.scale = 2.0;
        screen.builtIn = true;
        list.push_back(screen);
    }

    std::vector<Screen> screens() const override { return list; }
    std::optional<Screen> mainScreen() const override {
        if (!mainIndex || *mainIndex >= list.size())
            return std::nullopt;
        return list[*mainIndex];
    }
    QPointF pointerLocation() const override { return pointer; }
    bool anyMouseButtonPressed() const override { return buttonsPressed; }
    Handle observeChanges(std::function<void()> changed) override {
        return m_changes.add(std::move(changed));
    }

    // Tells the observers that `list` changed, as the system does once a display comes or goes.
    void notifyChanged() const { m_changes.notify(); }

    std::vector<Screen> list;
    // Index into `list` of the main screen; nullopt when the system names none.
    std::optional<std::size_t> mainIndex = 0;
    QPointF pointer{720, 450};
    bool buttonsPressed = false;

protected:
    QRect primaryGeometryInQt() const override {
        if (list.empty())
            return QRect();
        const QRectF& f = list.front().frame;
        return QRect(0, 0, qRound(f.width()), qRound(f.height()));
    }

private:
    ObserverTable<void()> m_changes;
};

} // namespace orbel::platform::sim
