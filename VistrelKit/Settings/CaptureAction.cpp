/*
 * Gives each capture action its Portuguese title and its symbol name, and turns a hot-key id back
 * into an action. title and symbol switch over the enumerators with no default branch, so a
 * compiler that checks switches can point out an action added without its texts. The id lookup
 * depends on the order of the cases instead.
 */
#include "CaptureAction.h"

namespace orbel::vistrel {

QString title(CaptureAction action) {
    switch (action) {
    case CaptureAction::area:
        return QStringLiteral("Capturar área");
    case CaptureAction::screen:
        return QStringLiteral("Capturar tela inteira");
    case CaptureAction::window:
        return QStringLiteral("Capturar janela");
    case CaptureAction::element:
        return QStringLiteral("Capturar elemento");
    case CaptureAction::text:
        return QStringLiteral("Copiar texto da tela (OCR)");
    case CaptureAction::toggleVaral:
        return QStringLiteral("Mostrar ou ocultar o varal");
    case CaptureAction::record:
        return QStringLiteral("Gravar área (vídeo ou GIF)");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return {};
}

QString symbol(CaptureAction action) {
    switch (action) {
    case CaptureAction::area:
        return QStringLiteral("rectangle.dashed");
    case CaptureAction::screen:
        return QStringLiteral("display");
    case CaptureAction::window:
        return QStringLiteral("macwindow");
    case CaptureAction::element:
        return QStringLiteral("square.on.square.dashed");
    case CaptureAction::text:
        return QStringLiteral("text.viewfinder");
    case CaptureAction::toggleVaral:
        return QStringLiteral("rectangle.portrait.on.rectangle.portrait");
    case CaptureAction::record:
        return QStringLiteral("record.circle");
    }
    return {};
}

std::optional<CaptureAction> captureActionFromHotKeyID(std::uint32_t id) {
    const auto actions = allCases<CaptureAction>();
    // Zero is ruled out before the subtraction, which would wrap around on an unsigned id. With
    // seven actions, 1 gives area, 7 gives record and 8 gives nullopt.
    if (id == 0 || id > actions.size())
        return std::nullopt;
    return actions[id - 1];
}

} // namespace orbel::vistrel
