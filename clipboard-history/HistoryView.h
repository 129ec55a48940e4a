#pragma once

#include <QDateTime>
#include <QHash>
#include <QUuid>
#include <QWidget>

#include <vector>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orbel {
class PanelChip;
class PlainButton;
} // namespace orbel

namespace orbel::ambrix {

class ClipCard;
class PanelModel;

// The history panel's content, 400 × 560: header, search field, filter chips, the Accessibility
// banner, the list of entries (or an empty state) and the key hints. It draws the panel model,
// edits its query, filter and selection, and asks the model's actions for everything else.
class HistoryView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryView(PanelModel& model, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    const std::vector<ClipCard*>& cards() const { return m_cards; }
    const std::vector<PanelChip*>& chips() const { return m_chips; }
    PlainButton* clearAllButton() const { return m_clearAll; }
    QWidget* banner() const { return m_banner; }
    QWidget* emptyState() const { return m_empty; }
    // The empty state's title and message as shown.
    QString emptyTitle() const;
    QString emptyMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeSearch();
    QWidget* makeFilterBar();
    QWidget* makeBanner();
    QWidget* makeFooter();
    void rebuildList();
    void buildMoreCards();
    void discardSpareCards(qsizetype keep);
    void refreshAges();
    void refreshSelection();
    void refreshChrome();
    void focusSearch();

    PanelModel& m_model;
    QLineEdit* m_search = nullptr;
    QWidget* m_clearQuery = nullptr;
    PlainButton* m_clearAll = nullptr;
    std::vector<PanelChip*> m_chips;
    QWidget* m_banner = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    std::vector<ClipCard*> m_cards;
    // Cards the list does not show now, hidden, by the entry they last showed: typing narrows and
    // widens the list over the same entries, and a card costs far more to make than to fill, so
    // a card is given an entry the list shows anew rather than made.
    QHash<QUuid, ClipCard*> m_spareCards;
    qsizetype m_visibleCount = 0;
    QWidget* m_empty = nullptr;
    class EmptyState;
    EmptyState* m_emptyState = nullptr;
};

} // namespace orbel::ambrix
