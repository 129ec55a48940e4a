/*
 * Maps each choice of drag keys to its platform flag mask and to its display text, through two
 * switches that have to cover the same enumerators.
 */
#include "DragModifiers.h"

namespace orbel::windows {

using namespace platform::ModifierFlag;

platform::ModifierFlags modifierFlags(DragModifiers modifiers) {
    switch (modifiers) {
    case DragModifiers::controlOption:
        return control | option;
    case DragModifiers::controlCommand:
        return control | command;
    case DragModifiers::optionCommand:
        return option | command;
    case DragModifiers::controlOptionCommand:
        return control | option | command;
    }
    // Reached only by a value outside the enumerators; it counts as Ctrl+Alt, the mask DragMover
    // also starts out with.
    return control | option;
}

QString glyphs(DragModifiers modifiers) {
    switch (modifiers) {
    case DragModifiers::controlOption:
        return "Ctrl+Alt";
    case DragModifiers::controlCommand:
        return "Ctrl+Super";
    case DragModifiers::optionCommand:
        return "Alt+Super";
    case DragModifiers::controlOptionCommand:
        return "Ctrl+Alt+Super";
    }
    return {};
}

} // namespace orbel::windows
