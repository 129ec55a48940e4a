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

std::vector<KeyCastView::Part> KeyCastView::parts() const {
    const QFontMetrics metrics(chipFont());
    const auto& items = m_model.items();
    const int room = width() - 2 * (kSideMargin + kChipPaddingX);
    std::vector<Part> parts;
    int used = 0;
    // From the newest back, each entry in the room the newer ones left; the first that does not
    // fit is cut at its start, and the older ones are left out.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        const int spacing = parts.empty() ? 0 : kChipSpacing;
        const int left = room - used - spacing;
        QString text = item->text;
        int advance = metrics.horizontalAdvance(text);
        const bool cut = advance > left;
        if (cut) {
            text = metrics.elidedText(text, Qt::ElideLeft, left);
            advance = metrics.horizontalAdvance(text);
        }
        if (text.isEmpty())
            break;
        parts.insert(parts.begin(), Part{text, advance, item == items.rbegin()});
        used += spacing + advance;
        if (cut)
            break;
    }
    return parts;
}

QStringList KeyCastView::shownTexts() const {
    QStringList texts;
    for (const Part& part : parts())
        texts << part.text;
    return texts;
}

QRect KeyCastView::chipRect() const {
    const auto shown = parts();
    if (shown.empty())
        return {};
    int width = 2 * kChipPaddingX + kChipSpacing * int(shown.size() - 1);
    for (const Part& part : shown)
        width += part.width;
    const int height = QFontMetrics(chipFont()).height() + 2 * kChipPaddingY;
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
    // The panel leaves the screen when the model lets its entries go, not when the fade ends:
    // without a compositor the fade shows nothing, and a key between the two would bring back
    // entries already gone from the screen.
    if (m_model.items().empty()) {
        m_shown = false;
        orderOut();
        return;
    }
    if (!m_shown)
        return;
    m_shown = false;
    windows.animateOpacity(this, 0, KeyCastModel::kFadeOutSeconds);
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
    const int height = QFontMetrics(chipFont()).height();
    int x = chip.x() + kChipPaddingX;
    for (const Part& part : parts()) {
        QColor text(Qt::white);
        text.setAlphaF(part.newest ? 1.0f : float(kOlderOpacity));
        painter.setPen(text);
        painter.drawText(QRect(x, chip.y() + kChipPaddingY, part.width, height), Qt::AlignCenter, part.text);
        x += part.width + kChipSpacing;
    }
}

} // namespace orbel::presentation
