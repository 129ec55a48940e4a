#include "LinuxScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace orbel::platform::linuxbackend {

namespace {
bool isBuiltInConnector(const QString& name) {
    return name.startsWith("eDP") || name.startsWith("LVDS") || name.startsWith("DSI");
}
} // namespace

QRect LinuxScreens::primaryGeometryInQt() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

std::vector<Screen> LinuxScreens::screens() const {
    QList<QScreen*> all = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && all.removeOne(primary))
        all.prepend(primary);
    std::vector<Screen> result;
    for (const QScreen* qt : all) {
        Screen screen;
        screen.id = qt->name();
        const QString serial = qt->serialNumber();
        screen.uuid = serial.isEmpty() ? qt->name() : qt->manufacturer() + "-" + qt->model() + "-" + serial;
        screen.name = qt->model().isEmpty() ? qt->name() : qt->model();
        screen.frame = fromQt(qt->geometry());
        screen.visibleFrame = fromQt(qt->availableGeometry());
        screen.scale = qt->devicePixelRatio();
        screen.maxRefreshRate = qRound(qt->refreshRate());
        screen.builtIn = isBuiltInConnector(qt->name());
        result.push_back(screen);
    }
    return result;
}

std::optional<Screen> LinuxScreens::mainScreen() const {
    const QScreen* wanted = QGuiApplication::primaryScreen();
    if (const QWindow* focus = QGuiApplication::focusWindow())
        wanted = focus->screen();
    if (!wanted)
        return std::nullopt;
    for (const Screen& screen : screens()) {
        if (screen.id == wanted->name())
            return screen;
    }
    return std::nullopt;
}

QPointF LinuxScreens::pointerLocation() const {
    return fromQt(QCursor::pos());
}

} // namespace orbel::platform::linuxbackend
