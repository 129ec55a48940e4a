/*
 * Shows one capture as a card and turns clicks, drags and menu choices into calls on the
 * controller. The card holds its item weakly, so handlers lock it first and do nothing once it is
 * gone. Signals from the item and the shared UI state lead to refresh(), which updates the badge,
 * the size pill and the fade of the chrome, then places the children and repaints. A left press is
 * remembered and becomes either a drag, once the pointer has moved far enough, or a click on
 * release that opens the editor.
 */
#include "VaralCard.h"

#include "CardButton.h"
#include "OrbelCore/PlatformWords.h"
#include "Platform/DragAndDrop.h"
#include "Platform/FileManager.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "SensitiveBadge.h"
#include "VaralCardPainting.h"
#include "VaralStore.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/SensitiveDetector.h"
#include "VistrelKit/Settings/AppSettings.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr double kCardPaddingX = 4;
constexpr double kCardPaddingY = 8;
constexpr double kCardStrip = 14;
constexpr int kChromeInset = 6;
constexpr int kPegRoom = 22;
constexpr int kToolbarSpacing = 2;
constexpr int kToolbarPadding = 3;
constexpr int kToolbarBottom = 7;
constexpr int kBadgeLeft = 32;
constexpr int kBadgeTop = 6;

// The dark capsule behind the card's four buttons.
class CardToolbar : public QWidget {
public:
    explicit CardToolbar(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.62));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};
// The capture's size on a dark capsule, part of the chrome in front of the badge.
class SizePill : public QWidget {
public:
    // Lets clicks through to the card, so a press on the pill can still open the editor or start a
    // drag.
    explicit SizePill(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setText(const QString& text) {
        m_text = text;
        // toSize() rounds to the nearest pixel and may round down; the extra pixel prevents
        // clipping. A pill of 80.4 by 18.2 becomes 81 by 19.
        resize(VaralCardPainting::pillSize(text).toSize() + QSize(1, 1));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        VaralCardPainting::paintPill(painter, QPointF(), m_text, QColor::fromRgbF(0, 0, 0, 0.6));
    }

private:
    QString m_text;
};
} // namespace

VaralCard::VaralCard(const std::shared_ptr<CaptureItem>& item, VaralController& controller, QWidget* parent,
                     bool forceHover)
    : QWidget(parent), m_item(item), m_controller(&controller), m_forceHover(forceHover) {
    setCursor(Qt::OpenHandCursor);
    m_badge = new SensitiveBadge([this] { perform(&VaralControllerActions::onHideSensitive); }, this);
    m_close = new CardButton(
        "xmark", "Tirar do varal", [this] { removeFromVaral(); }, this);
    m_close->setDarkDisc(true);
    m_sizePill = new SizePill(this);

    m_toolbar = new CardToolbar(this);
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(kToolbarPadding, kToolbarPadding, kToolbarPadding, kToolbarPadding);
    row->setSpacing(kToolbarSpacing);
    const std::pair<const char*, const char*> buttons[] = {
        {"doc.on.doc", "Copiar"},
        {"square.and.arrow.down", "Salvar na pasta"},
        {"pencil.tip.crop.circle", "Editar"},
        {"text.viewfinder", "Copiar o texto da imagem"},
    };
    // Runs parallel to `buttons`: entry i is what button i does, so both lists must change
    // together. They name members of the controller's actions, which perform() looks up at the
    // click, so an action set after the card was made still counts.
    ItemAction VaralControllerActions::*const actions[] = {
        &VaralControllerActions::onCopy, &VaralControllerActions::onSave,
        &VaralControllerActions::onOpenEditor, &VaralControllerActions::onCopyText};
    for (int i = 0; i < 4; ++i) {
        auto* button = new CardButton(
            buttons[i].first, buttons[i].second, [this, action = actions[i]] { perform(action); }, m_toolbar);
        row->addWidget(button);
        m_toolbarButtons << button;
    }
    m_toolbar->adjustSize();
    // One effect per widget, since Qt does not let widgets share one. showChrome() casts and uses
    // them unchecked, so they must be in place before the first refresh(). The badge gets none and
    // does not fade with the rest.
    for (QWidget* chrome : {static_cast<QWidget*>(m_close), m_sizePill, m_toolbar})
        chrome->setGraphicsEffect(new QGraphicsOpacityEffect(chrome));

    // Only the cards going out or back change; the others stay as they are.
    connect(&controller.ui(), &VaralUIState::expandedIDChanged, this, [this] {
        if (isHovered() != chromeWanted())
            refresh();
    });
    // Any of these changes can alter the badge, the pill, the picture or the failure notice, so
    // all lead to the same full refresh().
    for (auto signal : {&CaptureItem::thumbnailChanged, &CaptureItem::exportInfoChanged,
                        &CaptureItem::sensitiveFindingsChanged, &CaptureItem::documentChanged,
                        &CaptureItem::exportURLChanged})
        connect(item.get(), signal, this, &VaralCard::refresh);
    // A card made while already out shows its chrome at once; later changes fade.
    m_chromeFade.fadeTo(isHovered() ? 1 : 0, 0);
    refresh();
}

bool VaralCard::isHovered() const {
    const auto item = m_item.lock();
    // A forced hover holds even when the item or the controller is gone.
    return m_forceHover || (item && m_controller && m_controller->ui().isExpanded(item->id()));
}

QRectF VaralCard::cardRect() const {
    // Leaves 4 pixels at each side, 8 above and below, and a further 14 at the right. A widget of
    // 200 by 140 gives a card of 178 by 124 at (4, 8); one too small gives an empty card, not a
    // negative size.
    return QRectF(kCardPaddingX, kCardPaddingY, std::max(0.0, width() - 2 * kCardPaddingX - kCardStrip),
                  std::max(0.0, height() - 2 * kCardPaddingY));
}

QString VaralCard::sizePillText(const ExportInfo& info) {
    // Fixed to Brazilian Portuguese whatever the system's language: 1920 by 1080 with 1,234,567
    // bytes reads "1920 × 1080 · 1,2 MB".
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return QString::number(info.pixelWidth) + " × " + QString::number(info.pixelHeight) + " · " +
           brazil.formattedDataSize(info.byteCount, 1, QLocale::DataSizeSIFormat);
}

void VaralCard::refresh() {
    const auto item = m_item.lock();
    const int uncovered = item ? item->uncoveredSensitiveCount() : 0;
    m_badge->setVisible(uncovered > 0);
    // A hidden badge keeps its old count and tooltip; both are set again before they can be seen.
    if (uncovered > 0) {
        m_badge->setCount(uncovered);
        m_badge->setToolTip(
            "Dados sensíveis encontrados: " +
            SensitiveDetector::summary(item->sensitiveFindings().value_or(QList<SensitiveFinding>())) +
            ". Clique para ocultar.");
    }
    // A new export may have made the file that was missing.
    if (item && item->exportURL() && m_exportFailed && item->isExportCurrent())
        m_exportFailed = false;
    if (item && item->exportInfo())
        static_cast<SizePill*>(m_sizePill)->setText(sizePillText(*item->exportInfo()));
    // Item changes also come through here, so a fade starts only when the wanted state differs;
    // otherwise each change would begin it anew.
    if (const bool hovered = isHovered(); hovered != chromeWanted())
        m_chromeFade.fadeTo(hovered ? 1 : 0, kChromeFadeSeconds);
    // Applied even without a new fade, because the item may have just gained the export info that
    // lets the pill show.
    showChrome(m_chromeFade.opacity());
    placeChildren();
    update();
}

void VaralCard::showChrome(double opacity) {
    // Fading out, the chrome stays on screen until it is fully transparent.
    const bool shown = chromeWanted() || opacity > 0;
    const auto item = m_item.lock();
    // The pill also needs export info, as it would have no text to show without it.
    m_sizePill->setVisible(shown && item && item->exportInfo());
    m_close->setVisible(shown);
    m_toolbar->setVisible(shown);
    for (QWidget* chrome : {static_cast<QWidget*>(m_close), m_sizePill, m_toolbar})
        static_cast<QGraphicsOpacityEffect*>(chrome->graphicsEffect())->setOpacity(opacity);
}

void VaralCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void VaralCard::placeChildren() {
    const QRect card = cardRect().toRect();
    m_badge->move(card.left() + kBadgeLeft, card.top() + kBadgeTop);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. With a card from 4 to
    // 181 and a button 18 wide, x is 181 + 1 - 6 - 18 = 158, which leaves 6 pixels to the edge.
    m_close->move(card.right() + 1 - kChromeInset - m_close->width(), card.top() + kChromeInset);
    m_toolbar->move(card.left() + (card.width() - m_toolbar->width()) / 2,
                    card.bottom() + 1 - kToolbarBottom - m_toolbar->height());
    m_sizePill->move(card.left() + kChromeInset + kPegRoom + kChromeInset, card.top() + kChromeInset);
    // The pill starts 34 pixels into the card and the badge 32, at the same height, so they
    // overlap; raising keeps the pill in front.
    m_sizePill->raise();
}

void VaralCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto item = m_item.lock();
    const QRectF card = cardRect();
    // Painted from back to front: the picture, the peg across its top edge, then the failure
    // notice.
    VaralCardPainting::paintThumbnail(painter, card, item ? item->thumbnail() : std::nullopt);
    VaralCardPainting::paintClothespin(
        painter, QRectF(card.left() + VaralCardPainting::kPegLeft, card.top() - VaralCardPainting::kPegRise,
                        VaralCardPainting::kPegWidth, VaralCardPainting::kPegHeight));
    if (m_exportFailed) {
        const QString text = QStringLiteral("Arquivo indisponível");
        const QSizeF pill = VaralCardPainting::pillSize(text);
        VaralCardPainting::paintPill(
            painter, QPointF(card.center().x() - pill.width() / 2, card.center().y() - pill.height() / 2),
            text, QColor(200, 40, 40, 230));
    }
}

// Runs one of the controller's actions on the card's item. The locked pointer keeps the item alive
// throughout the callback, even if that takes it off the line; an action nobody set is skipped.
void VaralCard::perform(ItemAction VaralControllerActions::*action) {
    const auto item = m_item.lock();
    if (!item || !m_controller)
        return;
    const ItemAction& callback = m_controller->actions().*action;
    if (callback)
        callback(item);
}

void VaralCard::removeFromVaral() {
    const auto item = m_item.lock();
    if (item && m_controller)
        m_controller->remove(item);
}

void VaralCard::revealExport() {
    const auto item = m_item.lock();
    if (!item || !m_controller)
        return;
    // Exports first if needed; when that yields no path, nothing is revealed.
    if (const auto path = m_controller->store().ensureExported(*item))
        platform::service<platform::FileManager>().revealAndSelect({*path});
}

void VaralCard::clearVaral() {
    if (!m_controller)
        return;
    // Closes the expanded card before the items go, so the UI state does not keep the id of a
    // removed item.
    m_controller->ui().setExpandedID(std::nullopt);
    m_controller->store().removeAll();
}

// Filled apart from being shown, so the entries can be had without opening the menu. The count in
// the sensitive data entry is the one at this moment.
void VaralCard::fillContextMenu(QMenu& menu) {
    const auto item = m_item.lock();
    if (!item)
        return;
    menu.addAction("Editar", this, [this] { perform(&VaralControllerActions::onOpenEditor); });
    menu.addAction("Copiar", this, [this] { perform(&VaralControllerActions::onCopy); });
    menu.addAction("Copiar texto (OCR)", this, [this] { perform(&VaralControllerActions::onCopyText); });
    if (const int uncovered = item->uncoveredSensitiveCount(); uncovered > 0) {
        menu.addAction(QString("Ocultar dados sensíveis (%1)").arg(uncovered), this,
                       [this] { perform(&VaralControllerActions::onHideSensitive); });
    }
    menu.addSeparator();
    menu.addAction("Salvar na pasta", this, [this] { perform(&VaralControllerActions::onSave); });
    menu.addAction("Salvar como…", this, [this] { perform(&VaralControllerActions::onSaveAs); });
    menu.addAction(words::kRevealInFolder, this, [this] { revealExport(); });
    menu.addSeparator();
    menu.addAction("Tirar do varal", this, [this] { removeFromVaral(); });
    menu.addAction("Limpar o varal", this, [this] { clearVaral(); });
}

void VaralCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    fillContextMenu(menu);
    menu.exec(event->globalPos());
}

void VaralCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Kept until release or the end of a drag; its presence tells the other handlers that a left
    // press is under way.
    m_pressPosition = event->position();
    m_dragStarted = false;
}

void VaralCard::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragStarted || !m_pressPosition)
        return;
    // Straight distance from the press, not from the last movement: 3 across and 4 down count as
    // 5. A distance equal to the threshold is still a click.
    const QPointF moved = event->position() - *m_pressPosition;
    if (std::hypot(moved.x(), moved.y()) <= kDragThreshold)
        return;
    startDrag();
}

// Carries a staged copy of the capture's file to wherever it is dropped. It reads m_pressPosition
// unchecked, so it may run only after a press; mouseMoveEvent() sees to that.
void VaralCard::startDrag() {
    const auto item = m_item.lock();
    if (!item || !m_controller)
        return;
    const auto staged = m_controller->store().stagedCopy(*item);
    if (!staged) {
        // Nothing to carry: no drag of a missing file; the card says so, and the next movement
        // tries again.
        m_exportFailed = true;
        update();
        return;
    }
    m_exportFailed = false;
    // Set before the drag begins, so movements arriving during dragFiles() do not start a second
    // one.
    m_dragStarted = true;

    const QRectF card = cardRect();
    const QImage image = item->thumbnail().value_or(QImage());
    // The picture keeps its proportions: at a width of 160, an image of 1600 by 900 becomes 90
    // high. Without a thumbnail the pixmap takes the card's height and stays transparent.
    const double width = std::min(kLargestDragImageWidth, card.width());
    const double height =
        image.isNull() ? card.height() : width * image.height() / std::max(1, image.width());
    // A very flat image could come out at a height of 0, which would make a null pixmap; at least
    // 1 pixel is kept.
    QPixmap pixmap(QSize(int(width), int(std::max(1.0, height))));
    pixmap.fill(Qt::transparent);
    if (!image.isNull()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(), QSizeF(pixmap.size())), image);
    }
    // Measured from the card's corner, not the widget's: a press at (30, 40) gives (26, 32).
    const QPoint hotSpot = (*m_pressPosition - card.topLeft()).toPoint();
    const platform::DragOperation operation =
        platform::service<platform::DragAndDrop>().dragFiles(this, {*staged}, pixmap, hotSpot);

    // The press ends with the drag, so a release that still arrives is not taken for a click and
    // further movement starts nothing.
    m_dragStarted = false;
    m_pressPosition.reset();
    // Removal waits until this handler has returned, since it may take the card with it. The
    // callback captures the controller and the weak item but not the card, and a drop that nobody
    // accepted leaves the item in place.
    platform::service<platform::Scheduler>().post([controller = m_controller, weakItem = m_item, operation] {
        const auto dropped = weakItem.lock();
        if (!controller || !dropped || operation == platform::DragOperation::none)
            return;
        if (controller->settings().get(setting::varalRemoveAfterDrag))
            controller->remove(dropped);
    });
}

void VaralCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool click = m_pressPosition && !m_dragStarted;
    // Cleared before the editor opens, so the press is over whatever the action does.
    m_pressPosition.reset();
    if (click)
        perform(&VaralControllerActions::onOpenEditor);
}

} // namespace orbel::vistrel
