#include "SamplerWindow.h"

#include "ColorSampler.h"
#include "SamplerLoupe.h"

#include "OrbelCore/BandedDrawing.h"
#include "OrbelCore/FullScreenWindow.h"
#include "Platform/KeyCodes.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orbel::colorpicker {

namespace {

// A screen-space point (y up) in the points of a window covering `frame` (y down).
QPointF windowPoint(const QPointF& point, const QRectF& frame) {
    return QPointF(point.x() - frame.x(), frame.y() + frame.height() - point.y());
}

} // namespace

SamplerWindow::SamplerWindow(QWidget* screenWindow) : QWidget(screenWindow) {
    setObjectName("colorSamplerWindow");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
}

platform::WindowTraits SamplerWindow::traits() {
    platform::WindowTraits traits = fullScreenWindowTraits();
    traits.holdsPointer = true;
    return traits;
}

void SamplerWindow::prepare() {
    // Painted once off screen with the loupe, so the label's glyphs are ready too.
    m_pointer = QPointF(width() / 2.0, height() / 2.0);
    paintOffScreen(*this);
    m_pointer.reset();
    m_loupeBounds = {};
}

void SamplerWindow::attach(const platform::DisplayStill& still, ColorSampler& sampler,
                           const QPointF& pointer) {
    m_still = still;
    m_sampler = &sampler;
    m_pressed = false;
    m_pointer.reset();
    m_loupeBounds = {};
    if (still.display.frame.contains(pointer)) {
        m_pointer = windowPoint(pointer, still.display.frame);
        m_loupeBounds = loupe::paintedBounds(placementAt(*m_pointer));
    }
    update();
}

void SamplerWindow::detach() {
    m_sampler = nullptr;
    m_pointer.reset();
    m_still = platform::DisplayStill{};
}

void SamplerWindow::takeKeyboard() {
    platform::service<platform::OwnWindows>().orderFrontWithoutActivating(window());
    setFocus(Qt::OtherFocusReason);
}

double SamplerWindow::pixelScale() const {
    const double width = m_still.display.frame.width();
    // The scale the still really has, so a point maps onto whole pixels of this image.
    return width > 0 && !m_still.image.isNull() ? m_still.image.width() / width : 1.0;
}

void SamplerWindow::setPointer(const std::optional<QPointF>& pointer) {
    if (pointer == m_pointer)
        return;
    // Only what the loupe covered and will cover is painted again.
    QRegion dirty = m_loupeBounds;
    m_pointer = pointer;
    m_loupeBounds = {};
    if (m_pointer)
        m_loupeBounds = loupe::paintedBounds(placementAt(*m_pointer));
    dirty += m_loupeBounds;
    // Painted now rather than at the next turn of the loop: the loupe keeps up with the pointer.
    if (isVisible())
        repaint(dirty);
    else
        update(dirty);
}

QString SamplerWindow::valueAt(const QPointF& point) const {
    // Without a pick (the paint made ahead of the first one) a value of the same shape is drawn,
    // so its glyphs are ready too.
    const PickedColor color = colorAt(point);
    return m_sampler ? m_sampler->describe(color) : color.id();
}

loupe::Placement SamplerWindow::placementAt(const QPointF& point) const {
    return loupe::place(point, valueAt(point), QRectF(rect()));
}

PickedColor SamplerWindow::colorAt(const QPointF& point) const {
    if (m_still.image.isNull())
        return PickedColor{};
    return PickedColor::fromPixel(
        m_still.image.pixel(loupe::hotspotPixel(point, pixelScale(), m_still.image.size())));
}

void SamplerWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    if (m_still.image.isNull()) {
        painter.fillRect(area, Qt::black);
    } else {
        const double scale = pixelScale();
        const QRectF source(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
        painter.drawImage(QRectF(area), m_still.image, source);
    }
    if (!m_pointer)
        return;
    const QPoint hotspot = loupe::hotspotPixel(*m_pointer, pixelScale(), m_still.image.size());
    const QString value = valueAt(*m_pointer);
    const loupe::Placement placement = loupe::place(*m_pointer, value, QRectF(rect()));
    drawInBands(painter, loupe::paintedBounds(placement).intersected(area),
                [&] { loupe::paint(painter, m_still.image, placement, hotspot, value); });
}

void SamplerWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_sampler)
        m_sampler->pointerMoved(this);
    setPointer(event->position());
}

void SamplerWindow::enterEvent(QEnterEvent* event) {
    if (m_sampler)
        m_sampler->pointerMoved(this);
    setPointer(event->position());
}

void SamplerWindow::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void SamplerWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A release whose press came before the sampler opened picks nothing.
    if (event->button() != Qt::LeftButton || !m_pressed || !m_sampler)
        return;
    m_pressed = false;
    m_sampler->finish(colorAt(event->position()));
}

void SamplerWindow::keyPressEvent(QKeyEvent* event) {
    const auto key = platform::service<platform::KeyboardLayout>().keyEvent(*event);
    if (key && key->keyCode == platform::KeyCode::escape && m_sampler)
        m_sampler->finish(std::nullopt);
}

} // namespace orbel::colorpicker
