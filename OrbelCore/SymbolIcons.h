#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

namespace orbel {

// Icons by the symbol names the product uses, drawn from the bootstrap-icons SVGs.
// A name without a mapping logs once and draws nothing.
class SymbolIcons {
public:
    SymbolIcons() = delete;

    // The SVG file for a symbol, when it is mapped and installed.
    static std::optional<QString> svgPath(const QString& symbol);
    // Drawn in the palette's text colour, like a template image.
    static QIcon icon(const QString& symbol);
    // The symbol filled with one colour, `size` points square at the given device pixel ratio.
    static QPixmap pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1.0);
};

} // namespace orbel
