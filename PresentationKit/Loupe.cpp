#include "Loupe.h"

#include "LoupeGeometry.h"
#include "OverlayPanel.h"

#include "OrbelCore/BandedDrawing.h"
#include "OrbelCore/OrbelToast.h"
#include "OrbelCore/ScreenUnderMouse.h"
#include "OrbelCore/SystemPermission.h"
#include "Platform/Log.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QPainter>

#include <cmath>

namespace orbel::presentation {

namespace {
constexpr char kWarningSymbol[] = "exclamationmark.triangle.fill";
constexpr double kToastSeconds = 1.6;
constexpr double kLoupeBorder = 3;

// A white ring just inside a square of `size` points, the rest transparent, at the screen's
// pixels a point.
QImage ringPicture(const QSize& size, double pixelRatio, float alpha) {
    QImage picture(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring(Qt::white);
    ring.setAlphaF(alpha);
    painter.setPen(QPen(ring, kLoupeBorder));
    const double half = kLoupeBorder / 2;
    painter.drawEllipse(QRectF(QPointF(), QSizeF(size)).adjusted(half, half, -half, -half));
    return picture;
}
} // namespace

// The disc: the enlarged square of the last frame, a white ring around it, black until the
// first frame.
class LoupeView : public OverlayPanel {
public:
    void setDiameter(double diameter) {
        const int side = int(std::lround(diameter));
        resize(side, side);
        setMask(QRegion(rect(), QRegion::Ellipse));
        // The border reads as white also where no compositor blends it. Asked once an opening:
        // the answer costs a round trip to the server, too dear for every paint.
        m_ringAlpha = translucent() ? 0.85f : 1.0f;
        m_ring = QImage();
    }
    // `area`: where the frame lies in the screen's pixels; empty for the whole screen.
    void setFrame(QImage frame, const QRect& area = {}) {
        // A still screen under a resting pointer sends the same picture 30 times a second:
        // nothing to draw again.
        if (area.topLeft() == m_frameOrigin && frame.size() == m_frame.size() && frame == m_frame)
            return;
        m_frame = std::move(frame);
        m_frameOrigin = area.topLeft();
        m_changed = true;
    }
    void setSource(const QRectF& source, double pixelScale) {
        m_source = source;
        m_pixelScale = pixelScale;
        m_changed = true;
    }
    // Frames (30 a second) and moves (at each refresh) come at their own paces: what changed
    // since the last refresh is drawn once, at the next.
    void showChanges() {
        if (!m_changed)
            return;
        m_changed = false;
        update();
    }
    const QImage& frame() const { return m_frame; }
    const QRectF& source() const { return m_source; }
    // Whether the frame holds all of `source` (screen points, `pixelScale` pixels a point).
    bool holds(const QRectF& source, double pixelScale) const {
        const QRectF pixels(source.x() * pixelScale, source.y() * pixelScale, source.width() * pixelScale,
                            source.height() * pixelScale);
        return !m_frame.isNull() && QRectF(m_frameOrigin, QSizeF(m_frame.size())).contains(pixels);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The window's shape cuts the square round.
        painter.fillRect(rect(), Qt::black);
        if (!m_frame.isNull()) {
            const QRectF pixels(m_source.x() * m_pixelScale - m_frameOrigin.x(),
                                m_source.y() * m_pixelScale - m_frameOrigin.y(),
                                m_source.width() * m_pixelScale, m_source.height() * m_pixelScale);
            // A frame read for an earlier place of the pointer may hold only part of the
            // square; the rest stays black until the next frame.
            const QRectF held = pixels.intersected(QRectF(m_frame.rect()));
            if (!held.isEmpty()) {
                const double sx = width() / pixels.width(), sy = height() / pixels.height();
                const QRectF target((held.x() - pixels.x()) * sx, (held.y() - pixels.y()) * sy,
                                    held.width() * sx, held.height() * sy);
                // No clip to the disc: the window's shape cuts the picture round and the ring
                // covers its edge, while an antialiased clip costs several times the drawing.
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                drawInBands(painter, target.toAlignedRect().intersected(rect()),
                            [&] { painter.drawImage(target, m_frame, held); });
            }
        }
        if (m_ring.deviceIndependentSize() != QSizeF(size()) ||
            m_ring.devicePixelRatio() != devicePixelRatioF())
            m_ring = ringPicture(size(), devicePixelRatioF(), m_ringAlpha);
        drawInBands(painter, rect(), [&] { painter.drawImage(0, 0, m_ring); });
    }

private:
    QImage m_frame;
    QPoint m_frameOrigin;
    QRectF m_source;
    double m_pixelScale = 1;
    float m_ringAlpha = 1;
    bool m_changed = false;
    // The ring over a transparent square, drawn once an opening rather than at every paint.
    QImage m_ring;
};

Loupe::Loupe(OrbelToast& toast) : m_toast(toast), m_follower(std::make_unique<LoupeView>()) {
    m_follower.pointSource = [this] { return discPlace(); };
}

Loupe::~Loupe() {
    stop();
}

LoupeView* Loupe::view() const {
    return static_cast<LoupeView*>(m_follower.panel());
}

const QImage& Loupe::frame() const {
    return view()->frame();
}

QRectF Loupe::source() const {
    return view()->source();
}

void Loupe::toggle() {
    if (m_on) {
        stop();
        return;
    }
    if (m_starting)
        return;
    if (!platform::service<platform::Permissions>().screenCaptureAllowed()) {
        SystemPermission(SystemPermission::screenRecording).request();
        m_toast.show("A lupa precisa da Gravação de Tela", kWarningSymbol, std::nullopt, kToastSeconds);
        return;
    }
    m_starting = true;
    platform::service<platform::Scheduler>().post([this, alive = std::weak_ptr<int>(m_generation)] {
        if (alive.expired())
            return;
        if (const auto screen = screenUnderMouse())
            begin(*screen);
        else
            m_starting = false;
    });
}

void Loupe::begin(const platform::Screen& screen) {
    if (!m_starting && !m_on) {
        m_starting = false;
        return;
    }
    platform::StreamOptions options;
    options.displayId = screen.id;
    options.rect = QRectF(0, 0, screen.frame.width(), screen.frame.height());
    options.pixelSize = QSize(int(std::lround(screen.frame.width() * screen.scale)),
                              int(std::lround(screen.frame.height() * screen.scale)));
    options.framesPerSecond = kFramesPerSecond;
    options.showsCursor = true;
    options.queueDepth = kQueueDepth;
    ++*m_generation;
    auto& scheduler = platform::service<platform::Scheduler>();
    const auto sink = [this, generation = *m_generation, alive = std::weak_ptr<int>(m_generation),
                       &scheduler](const platform::StreamFrame& frame) {
        scheduler.post([this, generation, alive, image = frame.image, area = frame.area] {
            const auto current = alive.lock();
            if (!current || *current != generation)
                return;
            view()->setFrame(image, area);
            if (m_on && !m_follower.isFollowing())
                m_follower.start();
            else if (m_waitingForFrame)
                m_follower.update();
        });
    };
    auto started = platform::service<platform::ScreenCapture>().startStream(
        options, scheduler.serialQueue("tavrin.loupe"), sink);
    if (!started) {
        fail(started.message);
        return;
    }
    if (m_stream)
        m_stream->stop();
    m_stream = *started;
    m_screen = screen;
    // From the first frame on the stream reads no more than the disc needs.
    follow(platform::service<platform::Screens>().pointerLocation());
    if (!m_follower.isFollowing()) {
        // The disc shows with the first frame: where no compositor keeps our windows out of the
        // picture, a frame taken after it would hold the disc itself where it magnifies.
        view()->setDiameter(diameter);
        view()->setFrame(QImage());
        m_follower.onMove = [this](const QPointF& point, const platform::Screen&) { follow(point); };
        m_follower.onScreenChange = [this](const platform::Screen& next) { changeScreen(next); };
        m_follower.onRefresh = [this] { view()->showChanges(); };
    }
    m_starting = false;
    if (!m_on) {
        m_on = true;
        if (onStateChange)
            onStateChange();
    }
}

void Loupe::fail(const QString& message) {
    m_starting = false;
    platform::service<platform::Log>().error(platform::kProductCategory, QString("Lupa: %1").arg(message));
    m_toast.show("Não deu para abrir a lupa", kWarningSymbol, std::nullopt, kToastSeconds);
}

QPointF Loupe::discPlace() {
    const QPointF pointer = platform::service<platform::Screens>().pointerLocation();
    m_waitingForFrame = false;
    if (m_discPlace && m_stream && m_screen && m_screen->frame.contains(pointer)) {
        const QRectF source = loupeSource(pointer, m_screen->frame, diameter, zoom);
        if (!view()->holds(source, m_screen->scale)) {
            // Where no compositor keeps our windows out of the picture nothing under the disc
            // can be read: moved at once, it would show what was read there long before. It
            // stays until a frame of the new place, read while it was elsewhere, comes.
            focusAround(source);
            m_waitingForFrame = true;
            return *m_discPlace;
        }
    }
    m_discPlace = pointer;
    return pointer;
}

void Loupe::follow(const QPointF& point) {
    if (!m_screen)
        return;
    const QRectF source = loupeSource(point, m_screen->frame, diameter, zoom);
    view()->setSource(source, m_screen->scale);
    focusAround(source);
}

void Loupe::focusAround(const QRectF& source) {
    if (!m_stream)
        return;
    // With a margin of half the square all round, a frame read before a move still fills the
    // disc after it.
    const double margin = source.width() / 2;
    m_stream->focus(source.adjusted(-margin, -margin, margin, margin));
}

void Loupe::changeScreen(const platform::Screen& screen) {
    if (m_screen && m_screen->id == screen.id)
        return;
    m_screen = screen;
    if (m_stream) {
        m_stream->stop();
        m_stream.reset();
    }
    m_starting = true;
    platform::service<platform::Scheduler>().post([this, screen, alive = std::weak_ptr<int>(m_generation)] {
        if (!alive.expired())
            begin(screen);
    });
}

void Loupe::stop() {
    m_starting = false;
    m_discPlace.reset();
    m_waitingForFrame = false;
    ++*m_generation;
    if (m_stream) {
        m_stream->stop();
        m_stream.reset();
    }
    m_follower.stop();
    view()->setFrame(QImage());
    if (m_on) {
        m_on = false;
        if (onStateChange)
            onStateChange();
    }
}

} // namespace orbel::presentation
