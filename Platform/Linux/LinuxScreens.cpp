#include "LinuxScreens.h"

#include "EdgePanels.h"
#include "WorkAreaWatcher.h"
#include "X11Connection.h"
#include "X11WindowList.h"
#include "X11WorkAreas.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace orbel::platform::linuxbackend {

namespace {
bool isBuiltInConnector(const QString& name) {
    return name.startsWith("eDP") || name.startsWith("LVDS") || name.startsWith("DSI");
}

// The panels' frames in Qt's points.
std::vector<QRect> edgePanels(double scale) {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return {};
    std::vector<QRect> panels = shownDockFrames(*x11);
    if (scale != 1) {
        for (QRect& panel : panels)
            panel =
                QRectF(panel.x() / scale, panel.y() / scale, panel.width() / scale, panel.height() / scale)
                    .toAlignedRect();
    }
    return panels;
}
} // namespace

LinuxScreens::LinuxScreens() {
    // Following from the start: what it holds (a connection to the server) is there from the
    // program's first moment, not taken on the first move of the pointer.
    follow();
}

LinuxScreens::~LinuxScreens() = default;

QRect LinuxScreens::primaryGeometryInQt() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

void LinuxScreens::followQtScreen(QScreen* screen) const {
    const auto forget = [this] { m_known.reset(); };
    QObject::connect(screen, &QScreen::geometryChanged, m_qtScreens.get(), forget);
    QObject::connect(screen, &QScreen::availableGeometryChanged, m_qtScreens.get(), forget);
    QObject::connect(screen, &QScreen::refreshRateChanged, m_qtScreens.get(), forget);
    QObject::connect(screen, &QScreen::physicalDotsPerInchChanged, m_qtScreens.get(), forget);
}

bool LinuxScreens::follow() const {
    if (m_following)
        return *m_following;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        m_following = false;
        return false;
    }
    m_qtScreens = std::make_unique<QObject>();
    const auto forget = [this] { m_known.reset(); };
    QObject::connect(app, &QGuiApplication::screenAdded, m_qtScreens.get(), [this](QScreen* screen) {
        m_known.reset();
        followQtScreen(screen);
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, m_qtScreens.get(), forget);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, m_qtScreens.get(), forget);
    for (QScreen* screen : QGuiApplication::screens())
        followQtScreen(screen);
    // Without an X display there are no struts to follow.
    m_following = true;
    if (X11Connection::get()) {
        m_workAreas = std::make_unique<WorkAreaWatcher>(forget);
        m_following = m_workAreas->start();
    }
    return *m_following;
}

std::vector<Screen> LinuxScreens::screens() const {
    if (!follow())
        return readScreens();
    // A change the server told of but not yet read must not be answered from the kept list.
    if (m_workAreas)
        m_workAreas->catchUp();
    if (!m_known)
        m_known = readScreens();
    return *m_known;
}

std::vector<Screen> LinuxScreens::readScreens() const {
    QList<QScreen*> all = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && all.removeOne(primary))
        all.prepend(primary);
    // Each screen loses what the panels on it keep (Qt's own answer knows of one work area for
    // the whole desktop, which is wrong beside a second screen).
    QSize root;
    const auto struts = readStruts(root);
    std::vector<Screen> result;
    const std::vector<QRect> panels = edgePanels(all.isEmpty() ? 1.0 : all.front()->devicePixelRatio());
    for (const QScreen* qt : all) {
        Screen screen;
        screen.id = qt->name();
        const QString serial = qt->serialNumber();
        screen.uuid = serial.isEmpty() ? qt->name() : qt->manufacturer() + "-" + qt->model() + "-" + serial;
        screen.name = qt->model().isEmpty() ? qt->name() : qt->model();
        screen.frame = fromQt(qt->geometry());
        // Struts first; a panel that sets none (trayer) is still kept clear of.
        const QRect available = struts ? workArea(qt->geometry(), root, *struts) : qt->availableGeometry();
        screen.visibleFrame = fromQt(besideEdgePanels(qt->geometry(), available, panels));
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

bool LinuxScreens::anyMouseButtonPressed() const {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    // Qt only knows of presses in our own windows; the server knows them all.
    auto* reply = xcb_query_pointer_reply(x11->connection(),
                                          xcb_query_pointer(x11->connection(), x11->root()), nullptr);
    if (!reply)
        return false;
    const bool pressed = reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                        XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5);
    std::free(reply);
    return pressed;
}

Handle LinuxScreens::observeChanges(std::function<void()> changed) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return Handle();
    // A context object of our own, so dropping the handle ends both connections.
    auto context = std::make_shared<QObject>();
    QObject::connect(app, &QGuiApplication::screenAdded, context.get(), [changed](QScreen*) { changed(); });
    QObject::connect(app, &QGuiApplication::screenRemoved, context.get(), [changed](QScreen*) { changed(); });
    return Handle([context]() mutable { context.reset(); });
}

} // namespace orbel::platform::linuxbackend
