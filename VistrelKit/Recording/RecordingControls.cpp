/*
 * Builds the recording bar's widget and keeps its clock. The buttons do nothing but call the two
 * callbacks given to the constructor, so the only recording state held here is the start time.
 * refresh() works the text out anew from the scheduler's current time, and both startClock() and
 * the ticks go through it, so a late tick does not add up to a wrong clock.
 */
#include "RecordingControls.h"

#include "OrbelCore/SymbolIcons.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <chrono>
#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr int kControlsSpacing = 10;
constexpr int kDotSize = 9;

class RecordingDot : public QWidget {
public:
    RecordingDot() { setFixedSize(kDotSize, kDotSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 59, 48));
        painter.drawEllipse(rect());
    }
};
} // namespace

RecordingControls::RecordingControls(std::function<void()> stop, std::function<void()> cancel) {
    // Installed on this widget, the layout makes it the parent of what is added, so the children
    // are deleted with it.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(kControlsSpacing);
    row->addWidget(new RecordingDot, 0, Qt::AlignVCenter);

    m_elapsed = new QLabel;
    // Fixed-width digits keep the bar from twitching every second.
    QFont timeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    timeFont.setPointSizeF(13);
    timeFont.setWeight(QFont::DemiBold);
    m_elapsed->setFont(timeFont);
    row->addWidget(m_elapsed, 0, Qt::AlignVCenter);

    auto* stopButton =
        new QPushButton(QIcon(SymbolIcons::pixmap("stop.fill", 12, Qt::white, devicePixelRatioF())), "Parar");
    QFont buttonFont = stopButton->font();
    buttonFont.setPointSizeF(12);
    buttonFont.setWeight(QFont::DemiBold);
    stopButton->setFont(buttonFont);
    stopButton->setStyleSheet(
        "QPushButton { background: #ff3b30; color: white; border-radius: 5px; padding: 3px 9px; }");
    // A click on the button must not move the keyboard focus to it.
    stopButton->setFocusPolicy(Qt::NoFocus);
    connect(stopButton, &QPushButton::clicked, this, [stop = std::move(stop)] { stop(); });
    row->addWidget(stopButton, 0, Qt::AlignVCenter);

    auto* discardButton = new QPushButton("Descartar");
    discardButton->setFocusPolicy(Qt::NoFocus);
    connect(discardButton, &QPushButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
    row->addWidget(discardButton, 0, Qt::AlignVCenter);

    // Fills in 0:00 now, so the label already has its text when RecordingHUD::show() measures the
    // bar with sizeHint().
    refresh();
}

void RecordingControls::startClock(const QDateTime& startedAt) {
    m_startedAt = startedAt;
    // Shows the right time at once instead of after the first tick, a second later.
    refresh();
    m_ticks = platform::service<platform::Scheduler>().every(std::chrono::seconds(1), [this] { refresh(); });
}

QString RecordingControls::elapsedText(double seconds) {
    // Fractions are cut, not rounded, so 59.9 reads 0:59. Minutes are not split into hours: 3723 s
    // reads 62:03. NaN fails the comparison and counts as 0.
    const long long whole = seconds > 0 ? static_cast<long long>(std::trunc(seconds)) : 0;
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

void RecordingControls::refresh() {
    if (!m_startedAt) {
        m_elapsed->setText(elapsedText(0));
        return;
    }
    const QDateTime now = platform::service<platform::Scheduler>().now();
    m_elapsed->setText(elapsedText(static_cast<double>(m_startedAt->msecsTo(now)) / 1000.0));
}

void RecordingControls::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().window());
    // Half the height as radius turns both ends into half circles, whatever height the layout
    // gives.
    const double radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace orbel::vistrel
