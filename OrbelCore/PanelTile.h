#pragma once

#include "PlainButton.h"
#include "Theme.h"

#include <optional>

namespace orbel {

// A large on/off tile: symbol, title and an optional caption. Whether it shows as on is the
// caller's choice; a click only runs the action.
class PanelTile : public PlainButton {
    Q_OBJECT
public:
    PanelTile(const QString& title, const QString& symbol, const std::optional<QString>& caption, bool isOn,
              const Tint& tint, std::function<void()> action, QWidget* parent = nullptr);

    bool isOn() const { return m_isOn; }
    void setOn(bool isOn);
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    const std::optional<QString>& caption() const { return m_caption; }
    void setCaption(const std::optional<QString>& caption);

    // What the tile is filled with now, as the user sees it.
    QBrush background() const;
    // How much the title is scaled down to fit (1 when it fits; never below 0.8).
    qreal titleScale() const;
    // The narrowest width at which the title (shrunk as far as it goes) and the caption show whole.
    int wholeTextWidth() const;
    // The title and caption as drawn at the tile's width: cut with an ellipsis when they do not fit.
    QString shownTitle() const;
    std::optional<QString> shownCaption() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasCaption() const { return m_caption.has_value() && !m_caption->isEmpty(); }

    QString m_title;
    QString m_symbol;
    std::optional<QString> m_caption;
    bool m_isOn;
    Tint m_tint;
};

} // namespace orbel
