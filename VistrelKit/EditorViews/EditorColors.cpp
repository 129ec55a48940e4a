/*
 * Derives the editor controls' colours from the theme and tells light colours from dark ones by
 * weighted brightness.
 */
#include "EditorColors.h"

#include "OrbelCore/Theme.h"

namespace orbel::vistrel::editorcolors {

namespace {
constexpr double kLightLuma = 0.7;
constexpr qreal kPrimaryOnDarkOpacity = 0.85;
} // namespace

QColor accent(qreal opacity) {
    QColor color = theme::color(SystemColor::blue);
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QColor foreground(bool onDark, qreal opacity) {
    return onDark ? theme::white(kPrimaryOnDarkOpacity * opacity) : theme::primary(opacity);
}

double luma(const RGBA& color) {
    return 0.299 * color.r + 0.587 * color.g + 0.114 * color.b;
}

bool isLight(const RGBA& color) {
    // Channels 1, 1, 0 give 0.886, which is light; 0, 1, 0 give 0.587, which is not.
    return luma(color) > kLightLuma;
}

} // namespace orbel::vistrel::editorcolors
