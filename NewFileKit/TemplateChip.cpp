/*
 * Builds the small tile that stands for one template: an icon, the name taking the rest of the
 * width, and a hand-painted background. The click action goes straight to PlainButton. Hovering
 * stores nothing here: its signal only asks for a repaint, and paintEvent() then reads the hover
 * state afresh to pick the shade.
 */
#include "TemplateChip.h"

#include "OrbelCore/IconView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orbel::newfile {

namespace {

constexpr int kChipIconSide = 20;
constexpr int kChipSpacing = 6;
constexpr int kChipHorizontalPadding = 7;
constexpr int kChipVerticalPadding = 5;
constexpr qreal kChipCornerRadius = 7;
constexpr qreal kChipOpacity = 0.06;
constexpr qreal kChipHoverOpacity = 0.12;

} // namespace

TemplateChip::TemplateChip(const FileTemplate& file, const QIcon& icon, std::function<void()> action,
                           QWidget* parent)
    : PlainButton(std::move(action), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(tooltipFor(file));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kChipHorizontalPadding, kChipVerticalPadding, kChipHorizontalPadding,
                               kChipVerticalPadding);
    layout->setSpacing(kChipSpacing);
    layout->addWidget(new IconView(icon, kChipIconSide));
    auto* name =
        new KitLabel(file.displayName(), theme::systemFont(11, QFont::Medium), KitLabel::Style::primary);
    name->setMinimumWidth(0);
    layout->addWidget(name, 1);
    // The empty qOverload picks the update() without arguments, as QWidget has several.
    connect(this, &PlainButton::hoveringChanged, this, qOverload<>(&QWidget::update));
}

QString TemplateChip::tooltipFor(const FileTemplate& file) {
    if (file.isFolder)
        return QString("Nova pasta “%1”").arg(file.id());
    return "Novo arquivo ." + file.fileExtension();
}

// PlainButton's own paintEvent() is not called, so this fill is all the chip itself draws. Child
// widgets paint after their parent, which leaves the icon and name on top.
void TemplateChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kChipCornerRadius),
                     theme::primary(isHovering() ? kChipHoverOpacity : kChipOpacity));
}

} // namespace orbel::newfile
