#pragma once

#include "ClipItem.h"

#include <QDateTime>
#include <QWidget>

class QMenu;

namespace orbel {
class KitLabel;
class PlainButton;
} // namespace orbel

namespace orbel::ambrix {

class ClipContent;
class HistoryStore;
class PanelModel;

// One entry of the history panel's list: its content above a meta line (source, age, detail,
// and the pin mark and Ctrl-number, or the pin and delete buttons while hovered or selected). A
// click pastes it; the context menu offers the rest. Every action goes through the model's
// actions, and does nothing once they are gone. A card can be given another entry: the list
// reuses its cards as a query changes, since making one costs far more than filling it.
class ClipCard : public QWidget {
    Q_OBJECT
public:
    ClipCard(const ClipItem& item, int index, PanelModel& model, QWidget* parent = nullptr);

    const ClipItem& item() const { return m_item; }
    // Shows this entry at this row, with its age at the model's time.
    void bind(const ClipItem& item, int index);
    // The card's row in the list, which the filter moves it to.
    void setIndex(int index);
    // Shows the age at the model's time now.
    void refreshAge();
    ClipContent* content() const { return m_content; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool showsControls() const { return m_selected || m_hovering; }
    // The ⌘-number shown for the first nine rows, empty after them.
    QString numberHint() const;
    // The menu the card offers, built as a right click builds it.
    QMenu* makeContextMenu(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refreshTrailing();
    void paste(bool plainText);
    void togglePin();
    void remove();

    ClipItem m_item;
    int m_index;
    PanelModel& m_model;
    bool m_selected = false;
    bool m_hovering = false;
    bool m_bound = false;
    ClipContent* m_content = nullptr;
    class SourceIcon;
    SourceIcon* m_sourceIcon = nullptr;
    KitLabel* m_source = nullptr;
    KitLabel* m_age = nullptr;
    QWidget* m_detailDot = nullptr;
    KitLabel* m_detail = nullptr;
    QWidget* m_marks = nullptr;
    QWidget* m_pinMark = nullptr;
    KitLabel* m_number = nullptr;
    QWidget* m_controls = nullptr;
    class CardIconButton;
    CardIconButton* m_pinButton = nullptr;
};

} // namespace orbel::ambrix
