#pragma once

namespace orbel::ambrix {

struct ClipItem;

// What the history panel's views ask of the panel's controller: everything that touches the
// history, the clipboard or the window.
class PanelActions {
public:
    virtual ~PanelActions() = default;
    // Closes the panel, then puts the entry on the clipboard and pastes it where the user was.
    virtual void paste(const ClipItem& item, bool plainText) = 0;
    virtual void togglePin(const ClipItem& item) = 0;
    // Moves the selection off the entry first when it is selected.
    virtual void remove(const ClipItem& item) = 0;
    // Deletes every entry that is not pinned.
    virtual void clearAll() = 0;
    virtual void openSettings() = 0;
    virtual void requestAccessibility() = 0;
};

} // namespace orbel::ambrix
