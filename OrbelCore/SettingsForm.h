#pragma once

#include <QScrollArea>
#include <QWidget>

class QVBoxLayout;

namespace orbel {

class KitLabel;

namespace theme {
// The settings window's background and the fill of its grouped sections.
QColor formBackground();
QColor formCard();
QColor formSeparator();
} // namespace theme

// One group of a settings page: an optional header, the rows on a rounded card with thin
// lines between them, and an optional footer that wraps.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSection(const QString& header = {}, QWidget* parent = nullptr);

    // The section takes ownership of the row.
    void addRow(QWidget* row);
    // Removes every row at once and deletes them once control is back in the event loop, so a
    // row's own button may ask for it.
    void clearRows();
    int rowCount() const;
    QWidget* row(int index) const;

    void setFooter(const QString& text);
    // Null without a header or footer.
    KitLabel* headerLabel() const { return m_header; }
    KitLabel* footerLabel() const { return m_footer; }

    // Rows sit directly on the form's background, for content that draws its own cards.
    void setCardless(bool cardless);

private:
    KitLabel* m_header = nullptr;
    KitLabel* m_footer = nullptr;
    class Card;
    Card* m_card;
    QVBoxLayout* m_outer;
};

// A settings page: a scrolling column of sections on the window's background.
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    // Appends a section, or any other widget, to the column; the form takes ownership.
    void addSection(QWidget* section);
    QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
    QVBoxLayout* m_column;
};

} // namespace orbel
