#pragma once

namespace orbel {

// What the main menu's items ask for. They have no fixed receiver: each goes to the first
// responder that answers it, from the focused view outwards, then the application itself.
enum class MenuAction {
    openSettings,
    hide,
    terminate,
    saveToFolder,
    saveAs,
    performClose,
    undo,
    redo,
    cut,
    copy,
    paste,
    deleteSelection,
    selectAll,
    zoomIn,
    zoomOut,
    zoomToFit,
    performMiniaturize,
};

// Implemented by views and windows that answer menu actions (the screenshot editor's save,
// undo and zoom among them).
class MenuActionResponder {
public:
    virtual ~MenuActionResponder() = default;
    virtual bool canPerform(MenuAction action) const = 0;
    virtual void perform(MenuAction action) = 0;
};

} // namespace orbel
