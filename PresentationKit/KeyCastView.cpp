#include "KeyCastView.h"

#include "KeyCastModel.h"

#include "OrbelCore/Theme.h"
#include "Platform/Services.h"

#include <QFontMetrics>
#include <QPainter>

namespace orbel::presentation {

namespace {
constexpr int kChipPaddingX = 22;
constexpr int kChipPaddingY = 12;
constexpr int kChipSpacing = 14;
constexpr double kChipRadius = 16;
constexpr double kChipFontSize = 30;
constexpr double kFadeInSeconds = 0.12;
constexpr double kOlderOpacity = 0.55;

QFont chipFont() {
    return theme::systemFont(kChipFontSize, QFont::DemiBold);
}
} // namespace

KeyCastView::KeyCastView(KeyCastModel& model, QWidget* parent)
    : OverlayPanel(platform::WindowLevel::screenSaver, parent), m_model(model) {
    connect(&m_model, &KeyCastModel::changed, this, &KeyCastView::modelChanged);
}

QRect KeyCastView::chipRect() const {
    if (m_model.items().empty())
        return {};
    const QFontMetrics metrics(chipFont());
    int width = 0;
    for (const auto& item : m_model.items())
        width += metrics.horizontalAdvance(item.text);
    width += kChipSpacing * int(m_model.items().size() - 1) + 2 * kChipPaddingX;
    const int height = metrics.height() + 2 * kChipPaddingY;
    return QRect((this->width() - width) / 2, this->height() - kBottomGap - height, width, height);
}

void KeyCastView::reshape() {
    const QRect chip = chipRect();
    // An empty mask would show the whole strip: a panel with nothing to show leaves the screen.
    if (!chip.isEmpty())
        setMask(theme::roundedMask(chip, kChipRadius));
}

void KeyCastView::resizeEvent(QResizeEvent* event) {
    reshape();
    OverlayPanel::resizeEvent(event);
}

void KeyCastView::modelChanged() {
    auto& windows = platform::service<platform::OwnWindows>();
    reshape();
    update();
    if (m_model.isVisible() && !m_model.items().empty()) {
        if (!m_shown)
            windows.animateOpacity(this, 1, kFadeInSeconds);
        m_shown = true;
        return;
    }
    if (!m_shown)
        return;
    m_shown = false;
    windows.animateOpacity(this, 0, KeyCastModel::kFadeOutSeconds, [this] {
        if (!m_shown)
            orderOut();
    });
}

void KeyCastView::paintEvent(QPaintEvent*) {
    const QRect chip = chipRect();
    if (chip.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor backdrop(0, 0, 0);
    // Without a compositor the chip is drawn opaque, in the grey it would show over a dark screen.
    if (translucent())
        backdrop.setAlphaF(0.72f);
    else
        backdrop = QColor(28, 28, 30);
    painter.fillPath(theme::roundedRect(QRectF(chip), kChipRadius), backdrop);
    painter.setFont(chipFont());
    const QFontMetrics metrics(chipFont());
    int x = chip.x() + kChipPaddingX;
    const auto& items = m_model.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        QColor text(Qt::white);
        text.setAlphaF(i + 1 == items.size() ? 1.0f : float(kOlderOpacity));
        painter.setPen(text);
        const int advance = metrics.horizontalAdvance(items[i].text);
        painter.drawText(QRect(x, chip.y() + kChipPaddingY, advance, metrics.height()), Qt::AlignCenter,
                         items[i].text);
        x += advance + kChipSpacing;
    }
}

} // namespace orbel::presentation
