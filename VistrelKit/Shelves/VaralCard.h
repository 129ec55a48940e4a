#pragma once

#include "OpacityFade.h"
#include "VaralController.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QMenu;

namespace orbel::vistrel {

class CaptureItem;
class CardButton;
class SensitiveBadge;
struct ExportInfo;

// One capture on the varal: its thumbnail hung from a peg, the orange count of sensitive data it
// still shows, and while expanded its size and buttons. A click opens the editor; a drag of more
// than 3 points carries a staged copy of the export file. Every action goes to the controller,
// its callbacks or the store.
class VaralCard : public QWidget {
    Q_OBJECT
    using ItemAction = VaralController::ItemAction;
    using VaralControllerActions = VaralController::Actions;

public:
    static constexpr double kDragThreshold = 3;
    static constexpr double kLargestDragImageWidth = 220;
    static constexpr double kChromeFadeSeconds = 0.15;

    VaralCard(const std::shared_ptr<CaptureItem>& item, VaralController& controller,
              QWidget* parent = nullptr, bool forceHover = false);

    // Expanded, or always when forced (a preview).
    bool isHovered() const;
    // The card proper, within the panel's padding.
    QRectF cardRect() const;
    // The context menu's items, in order.
    void fillContextMenu(QMenu& menu);
    // "2880 × 1800 · 1,2 MB".
    static QString sizePillText(const ExportInfo& info);
    // The last drag found no file to carry.
    bool showsExportFailure() const { return m_exportFailed; }

    SensitiveBadge* sensitiveBadge() const { return m_badge; }
    CardButton* closeButton() const { return m_close; }
    QWidget* sizePill() const { return m_sizePill; }
    QList<CardButton*> toolbarButtons() const { return m_toolbarButtons; }
    // How much the size and buttons show, from 0 (gone) to 1.
    double chromeOpacity() const { return m_chromeFade.opacity(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Runs one of the controller's callbacks, as installed at the moment of the click.
    void perform(ItemAction VaralControllerActions::*action);
    void removeFromVaral();
    void refresh();
    // The chrome is wanted while the fade heads for full view.
    bool chromeWanted() const { return m_chromeFade.target() > 0; }
    void showChrome(double opacity);
    void placeChildren();
    void startDrag();
    void revealExport();
    void clearVaral();

    std::weak_ptr<CaptureItem> m_item;
    QPointer<VaralController> m_controller;
    bool m_forceHover = false;
    SensitiveBadge* m_badge = nullptr;
    CardButton* m_close = nullptr;
    QWidget* m_sizePill = nullptr;
    QWidget* m_toolbar = nullptr;
    QList<CardButton*> m_toolbarButtons;
    OpacityFade m_chromeFade{[this](double opacity) { showChrome(opacity); }};
    std::optional<QPointF> m_pressPosition;
    bool m_dragStarted = false;
    bool m_exportFailed = false;
};

} // namespace orbel::vistrel
