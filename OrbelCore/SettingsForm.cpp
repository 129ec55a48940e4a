/*
 * Builds a settings page as a scrolling column of sections, each with a card of rows. A row is
 * wrapped in a frame that carries its padding, and the frame is what the card's layout holds, so
 * code that walks this layout meets frames and must unwrap them to reach a row. Showing or hiding
 * a row drives its frame, and the card paints its separators from the frames that are not hidden.
 */
#include "SettingsForm.h"

#include "ClearLayout.h"
#include "KitLabel.h"
#include "Theme.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbel {

namespace theme {

QColor formBackground() {
    return isDarkAppearance() ? QColor(30, 30, 31) : QColor(242, 242, 244);
}

QColor formCard() {
    return isDarkAppearance() ? QColor(43, 43, 45) : QColor(255, 255, 255);
}

QColor formSeparator() {
    return primary(isDarkAppearance() ? 0.12 : 0.1);
}

} // namespace theme

namespace {
constexpr int kRowPaddingH = 12;
constexpr int kRowPaddingV = 9;
constexpr qreal kCardRadius = 8;
constexpr int kHeaderGap = 6;
constexpr int kFormMargin = 24;
constexpr int kFormSectionSpacing = 20;

// The form's own background, so it follows the appearance at paint time.
class FormBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), theme::formBackground());
    }
};
// Shows and hides a row's frame with the row, so a hidden row leaves no gap or line.
class RowFollower : public QObject {
public:
    // Owned by the frame it controls, so the filter on the row ends when the frame is deleted.
    explicit RowFollower(QWidget* frame) : QObject(frame), m_frame(frame) {}

protected:
    // The ToParent events come from showing or hiding the row itself. Hiding the whole page sends
    // the row a plain Hide event, which must not hide its frame.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            m_frame->setVisible(event->type() == QEvent::ShowToParent);
            if (QWidget* card = m_frame->parentWidget())
                card->update();
        }
        return false;
    }

private:
    QWidget* m_frame;
};

} // namespace

// The rounded card behind a section's rows, with a line between each two visible rows.
class SettingsSection::Card : public QWidget {
public:
    explicit Card(QWidget* parent) : QWidget(parent) {
        m_rows = new QVBoxLayout(this);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
    }

    QVBoxLayout* rows() const { return m_rows; }
    bool cardless = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (cardless)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts the one-pixel outline on whole pixels: a card 300 wide
        // is outlined from 0.5 to 299.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(theme::primary(theme::isDarkAppearance() ? 0.1 : 0.07), 1));
        painter.setBrush(theme::formCard());
        painter.drawPath(theme::roundedRect(box, kCardRadius));

        painter.setRenderHint(QPainter::Antialiasing, false);
        // The line goes above each shown row but the first: of three rows with the middle one
        // hidden, only the third gets one.
        bool first = true;
        for (int i = 0; i < m_rows->count(); ++i) {
            QWidget* row = m_rows->itemAt(i)->widget();
            if (!row || row->isHidden())
                continue;
            if (!first) {
                const int y = row->geometry().top();
                painter.fillRect(QRect(kRowPaddingH, y, width() - 2 * kRowPaddingH, 1),
                                 theme::formSeparator());
            }
            first = false;
        }
    }

private:
    QVBoxLayout* m_rows;
};

SettingsSection::SettingsSection(const QString& header, QWidget* parent) : QWidget(parent) {
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(kHeaderGap);
    if (!header.isEmpty()) {
        m_header =
            new KitLabel(header, theme::textFont(theme::TextStyle::headline), KitLabel::Style::primary, this);
        m_outer->addWidget(m_header);
    }
    m_card = new Card(this);
    m_outer->addWidget(m_card);
}

void SettingsSection::addRow(QWidget* row) {
    // Each row keeps its own padding inside a frame, so the lines between rows span the card.
    auto* frame = new QWidget(m_card);
    auto* layout = new QVBoxLayout(frame);
    const int h = m_card->cardless ? 0 : kRowPaddingH;
    const int v = m_card->cardless ? 0 : kRowPaddingV;
    layout->setContentsMargins(h, v, h, v);
    layout->addWidget(row);
    // A widget that was never shown also reports `isHidden`, so the second test picks out the rows
    // hidden on purpose before they were added.
    if (row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide))
        frame->hide();
    row->installEventFilter(new RowFollower(frame));
    m_card->rows()->addWidget(frame);
    m_card->update();
}

void SettingsSection::clearRows() {
    clearLayoutLater(*m_card->rows());
    m_card->update();
}

// Hidden rows count too, so the indexes match those of `row`.
int SettingsSection::rowCount() const {
    return m_card->rows()->count();
}

// Unwraps the frame to give back the widget passed to `addRow`. An index out of range, or a frame
// whose row has been deleted, gives null.
QWidget* SettingsSection::row(int index) const {
    QLayoutItem* item = m_card->rows()->itemAt(index);
    if (!item || !item->widget())
        return nullptr;
    QLayout* frame = item->widget()->layout();
    return frame && frame->count() > 0 ? frame->itemAt(0)->widget() : nullptr;
}

// The label is made on the first call and stays; an empty text does not remove it.
void SettingsSection::setFooter(const QString& text) {
    if (!m_footer) {
        m_footer =
            new KitLabel(text, theme::textFont(theme::TextStyle::caption), KitLabel::Style::secondary, this);
        m_footer->setWraps(true);
        m_outer->addWidget(m_footer);
    }
    m_footer->setText(text);
}

// Rows already added get their margins redone here; later ones read the flag in `addRow`.
void SettingsSection::setCardless(bool cardless) {
    m_card->cardless = cardless;
    for (int i = 0; i < m_card->rows()->count(); ++i) {
        if (QWidget* frame = m_card->rows()->itemAt(i)->widget()) {
            const int h = cardless ? 0 : kRowPaddingH;
            const int v = cardless ? 0 : kRowPaddingV;
            frame->layout()->setContentsMargins(h, v, h, v);
        }
    }
    m_card->update();
}

SettingsForm::SettingsForm(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new FormBackground;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(kFormMargin, kFormMargin - 4, kFormMargin, kFormMargin);
    m_column->setSpacing(kFormSectionSpacing);
    // This stretch must stay the last item, as `addSection` inserts just before it.
    m_column->addStretch(1);
    setWidget(m_content);
    // `QScrollArea::setWidget` turns auto fill on, so it is switched off after that call;
    // `FormBackground` paints itself.
    m_content->setAutoFillBackground(false);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, theme::formBackground());
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

// With two sections the layout has three items, so the new one goes in at index 2.
void SettingsForm::addSection(QWidget* section) {
    // Before the closing stretch, so the column stays at the top.
    m_column->insertWidget(m_column->count() - 1, section);
}

} // namespace orbel
