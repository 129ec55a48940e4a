/*
 * Shows the model's state and rebuilds everything below the section header each time the model
 * emits changed. Clicks go two ways: chips write a setting, which comes back as changed and a
 * rebuild, while Space buttons and the permission row hand their action to the dismiss callback.
 * The pointers to buttons, chips and the permission row are thus valid only until the next
 * rebuild, whereas the section and position label stay.
 */
#include "SpacesPanelView.h"

#include "SpaceButton.h"
#include "SpacesModel.h"

#include "OrbelCore/ClearLayout.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PanelWarning.h"
#include "OrbelCore/SystemPermission.h"
#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbel::spaces {

namespace {
constexpr int kSpacesPanelSpacing = 6;
} // namespace

// From here on m_info is used, as info has been moved from. The label and content layout must
// exist before the closing rebuild(), which dereferences both.
SpacesPanelView::SpacesPanelView(ToolInfo info, SpacesModel& model, PanelDismiss dismiss, QWidget* parent)
    : QWidget(parent), m_info(std::move(info)), m_model(model), m_dismiss(std::move(dismiss)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_position = new KitLabel(QString(), theme::systemFont(11), KitLabel::Style::secondary);
    auto* content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(kSpacesPanelSpacing);
    m_section = new PanelSection(m_info.name, m_info.symbol, m_info.tint, m_position, content, this);
    layout->addWidget(m_section);
    connect(&m_model, &SpacesModel::changed, this, &SpacesPanelView::rebuild);
    rebuild();
}

void SpacesPanelView::rebuild() {
    // A chip's toggle reaches this point through the model's signal while that chip is still
    // handling its click, so the old widgets mustn't be destroyed on the spot. The lists are
    // emptied along with them to leave no dangling pointers.
    clearLayoutLater(*m_content);
    m_permissionRow = nullptr;
    m_buttons.clear();
    m_chips.clear();

    const auto& position = m_model.position();
    m_position->setVisible(position.has_value());
    if (position)
        m_position->setText(QString("Área de trabalho %1 de %2").arg(position->current).arg(position->total));

    if (!m_model.accessibilityGranted()) {
        // Captured by copy in both lambdas, because this local is gone by the time the row is
        // clicked.
        const SystemPermission accessibility(SystemPermission::accessibility);
        m_permissionRow =
            new PanelRow([this, accessibility] { m_dismiss([accessibility] { accessibility.request(); }); },
                         makePanelWarning("Permitir " + accessibility.title()));
        m_content->addWidget(m_permissionRow);
    }
    // With a single Space there is nowhere to jump, so the strip is left out.
    if (position && position->total >= 2)
        m_content->addWidget(makeStrip(position->current, position->total));
    m_content->addWidget(makeChips());
}

QWidget* SpacesPanelView::makeStrip(int current, int total) {
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacesPanelSpacing);
    for (int number = 1; number <= total; ++number) {
        auto* button = new SpaceButton(number, number == current, m_info.tint, [this, number] {
            // Numbers shown start at 1 and go() counts from 0, so button 3 calls go(2). The inner
            // lambda holds the switcher and not the view or button, so it doesn't depend on
            // widgets that a rebuild may have replaced.
            m_dismiss([switcher = &m_model.switcher(), number] { switcher->go(number - 1); });
        });
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    row->addStretch();
    return strip;
}

QWidget* SpacesPanelView::makeChips() {
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacesPanelSpacing);
    // The toggles capture this reference by reference, which binds to the model itself and so
    // stays valid after the function returns.
    SpacesModel& model = m_model;
    const auto addChip = [&](const QString& title, const QString& symbol, bool on,
                             std::function<void()> toggle) {
        auto* chip = new PanelChip(title, symbol, on, m_info.tint, std::move(toggle));
        row->addWidget(chip);
        m_chips.push_back(chip);
    };
    // The keyboard and touchpad chips appear only where they can have an effect, so m_chips holds
    // one to three entries and a chip's index isn't fixed.
    const SpaceShortcut::Pair& shortcuts = model.shortcuts();
    if (model.keyboardUseful())
        addChip(shortcuts.left.display() + " " + shortcuts.right.display(), "keyboard", model.keyboard(),
                [&model] { model.setKeyboard(!model.keyboard()); });
    // The toggle reads the setting when clicked, not when the chip was built, so it inverts the
    // current value.
    addChip("Alt+Tab", "arrow.right.to.line", model.follow(), [&model] { model.setFollow(!model.follow()); });
    if (model.gesturesAvailable())
        addChip("Trackpad", "hand.draw", model.trackpad(),
                [&model] { model.setTrackpad(!model.trackpad()); });
    row->addStretch();
    return chips;
}

} // namespace orbel::spaces
