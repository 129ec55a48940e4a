#pragma once

#include "ClipItem.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace orbel::ambrix {

// The row of one recent entry in the panel block: a 22-point preview, the entry's title, its pin
// and the application it came from.
class ClipLine : public QWidget {
    Q_OBJECT
public:
    // `thumbnailFolder` holds the entries' "<id>-thumb.png" files.
    ClipLine(const ClipItem& item, const QString& thumbnailFolder, QWidget* parent = nullptr);

    const ClipItem& item() const { return m_item; }
    QString title() const;
    // What the preview shows: a colour swatch, the thumbnail, or else the kind's symbol.
    std::optional<QColor> swatch() const { return m_swatch; }
    bool showsThumbnail() const { return !m_thumbnail.isNull(); }

    // A six-digit hexadecimal colour code, with or without "#" and surrounding blanks.
    static std::optional<QColor> color(const QString& text);

private:
    class Preview;

    ClipItem m_item;
    std::optional<QColor> m_swatch;
    QImage m_thumbnail;
};

} // namespace orbel::ambrix
