#pragma once

#include "Theme.h"

#include <QFont>
#include <QStaticText>
#include <QWidget>

#include <optional>
#include <vector>

namespace orbel {

// Text in one of the semantic foreground styles, drawn at paint time so that it follows the
// light or dark appearance. One line cut with an ellipsis by default; it can instead wrap onto
// as many lines as it needs, or onto at most a given number of lines.
class KitLabel : public QWidget {
    Q_OBJECT
public:
    enum class Style { primary, secondary, tertiary };

    KitLabel(const QString& text, const QFont& font, Style style, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // What layout gets: a bounded prefix of the text, however long the text is.
    const QString& laidOutText() const { return m_laidOut; }
    Style style() const { return m_style; }
    // Draws the text in a tint (warnings, errors) instead of its style's colour; nullopt
    // returns to the style.
    void setTint(const std::optional<Tint>& tint);
    QColor color() const;

    // Wrap onto as many lines as the width asks for.
    void setWraps(bool wraps);
    // Wrap onto at most `lines` lines, cutting the last one with an ellipsis; with `reserve`
    // the height of all of them is kept even for a shorter text.
    void setLineLimit(int lines, bool reserve);
    // Breaks anywhere onto at most `lines` lines and cuts what does not fit out of the middle of
    // the last one: for addresses and paths, whose start and end both matter.
    void setMiddleCut(int lines);

    // The lines as drawn at the given width.
    QStringList lines(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList breakLines(qreal width) const;
    QStaticText shapedLine(const QString& line) const;
    QString boundedForLayout() const;
    int heightFor(int lineCount) const;
    void updatePolicy();

    QString m_text;
    QString m_laidOut;
    QFont m_font;
    Style m_style;
    std::optional<Tint> m_tint;
    bool m_wraps = false;
    int m_lineLimit = 0; // 0: no limit
    bool m_reserveLines = false;
    bool m_middleCut = false;
    // The lines of the last few widths: layout asks for the natural width's and the given
    // width's in turn, every paint for the drawn width's, and shaping text is costly.
    mutable std::vector<std::pair<qreal, QStringList>> m_lines;
    mutable std::optional<qreal> m_naturalWidth;
};

} // namespace orbel
