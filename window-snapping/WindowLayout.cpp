/*
 * Gives each layout its Portuguese title and, where it has a fixed place, a rectangle in fractions
 * of an area, with the origin at the top left and y growing down. LayoutGlyph draws these
 * rectangles and snapTarget places windows by them, except for the side halves and the centre,
 * which it computes itself. A layout without a rectangle yields none, and the caller decides what
 * that means: the glyph looks for a symbol, snapTarget takes the whole area.
 */
#include "WindowLayout.h"

namespace orbel::windows {

QString title(WindowLayout layout) {
    switch (layout) {
    case WindowLayout::leftHalf:
        return "Metade esquerda";
    case WindowLayout::rightHalf:
        return "Metade direita";
    case WindowLayout::topHalf:
        return "Metade de cima";
    case WindowLayout::bottomHalf:
        return "Metade de baixo";
    case WindowLayout::maximize:
        return "Tela toda";
    case WindowLayout::center:
        return "Centro";
    case WindowLayout::firstThird:
        return "Primeiro terço";
    case WindowLayout::centerThird:
        return "Terço do meio";
    case WindowLayout::lastThird:
        return "Último terço";
    case WindowLayout::firstTwoThirds:
        return "Dois terços à esquerda";
    case WindowLayout::lastTwoThirds:
        return "Dois terços à direita";
    case WindowLayout::topLeft:
        return "Canto de cima à esquerda";
    case WindowLayout::topRight:
        return "Canto de cima à direita";
    case WindowLayout::bottomLeft:
        return "Canto de baixo à esquerda";
    case WindowLayout::bottomRight:
        return "Canto de baixo à direita";
    case WindowLayout::restore:
        return "Tamanho de antes";
    case WindowLayout::nextDisplay:
        return "Próxima tela";
    case WindowLayout::previousDisplay:
        return "Tela anterior";
    }
    return {};
}

std::optional<QRectF> unit(WindowLayout layout) {
    constexpr double third = 1.0 / 3.0;
    constexpr double twoThirds = 2.0 / 3.0;
    switch (layout) {
    case WindowLayout::leftHalf:
        // Sets the drawing only; the widths that snapTarget cycles through for the side halves are
        // in kSideWidths.
        return QRectF(0, 0, 0.5, 1);
    case WindowLayout::rightHalf:
        return QRectF(0.5, 0, 0.5, 1);
    case WindowLayout::topHalf:
        return QRectF(0, 0, 1, 0.5);
    case WindowLayout::bottomHalf:
        // y counts from the top here and place() flips it: in a usable area 1000 high with its
        // bottom at 0, the result is 1000 - 1000 * (0.5 + 0.5) = 0, the lower edge, before the gap
        // is taken off.
        return QRectF(0, 0.5, 1, 0.5);
    case WindowLayout::maximize:
        return QRectF(0, 0, 1, 1);
    case WindowLayout::center:
        // Centred by equal margins of 0.18 at the sides and 0.14 above and below. Only the drawing
        // uses it, since snapTarget keeps a centred window's own size, capped to the area.
        return QRectF(0.18, 0.14, 0.64, 0.72);
    case WindowLayout::firstThird:
        return QRectF(0, 0, third, 1);
    case WindowLayout::centerThird:
        return QRectF(third, 0, third, 1);
    case WindowLayout::lastThird:
        return QRectF(twoThirds, 0, third, 1);
    case WindowLayout::firstTwoThirds:
        return QRectF(0, 0, twoThirds, 1);
    case WindowLayout::lastTwoThirds:
        // Starts at one third to end at the right edge, so it shares the middle third with
        // firstTwoThirds.
        return QRectF(third, 0, twoThirds, 1);
    case WindowLayout::topLeft:
        return QRectF(0, 0, 0.5, 0.5);
    case WindowLayout::topRight:
        return QRectF(0.5, 0, 0.5, 0.5);
    case WindowLayout::bottomLeft:
        return QRectF(0, 0.5, 0.5, 0.5);
    case WindowLayout::bottomRight:
        return QRectF(0.5, 0.5, 0.5, 0.5);
    // LayoutGlyph::symbol() names a symbol for these same three; a layout with neither a rectangle
    // nor a symbol would be drawn as a bare outline.
    case WindowLayout::restore:
    case WindowLayout::nextDisplay:
    case WindowLayout::previousDisplay:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace orbel::windows
