#pragma once

#include "WindowLayout.h"

#include "OrbelCore/KeyCombo.h"
#include "OrbelCore/PlainButton.h"
#include "OrbelCore/Theme.h"

#include <optional>

namespace orbel::windows {

class LayoutGlyph;

// One layout in the panel's grid: its drawing on a rounded background that brightens, and a
// glyph that takes the tool's tint, while the pointer is over it.
class LayoutButton : public PlainButton {
    Q_OBJECT
public:
    static constexpr int kGlyphHeight = 24;
    static constexpr int kPadding = 7;

    LayoutButton(WindowLayout layout, const Tint& tint, const std::optional<KeyCombo>& combo,
                 std::function<void()> action, QWidget* parent = nullptr);

    WindowLayout layout() const { return m_layout; }
    LayoutGlyph* glyph() const { return m_glyph; }
    double backgroundOpacity() const;
    // The title, and the shortcut in brackets when there is one.
    static QString toolTipFor(WindowLayout layout, const std::optional<KeyCombo>& combo);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showHover();

    WindowLayout m_layout;
    Tint m_tint;
    LayoutGlyph* m_glyph;
};

} // namespace orbel::windows
