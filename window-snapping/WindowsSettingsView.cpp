/*
 * Builds the window tool's settings page: the permission, the mouse drag, the gap and one shortcut
 * row per layout. The controls write to the model through bindings, the model emits changed, and
 * refresh copies its state back into the controls, so the model remains the one source of what is
 * shown. The permission can change without any signal from the model, so poll looks at it at
 * intervals; showEvent starts that and hideEvent drops it.
 */
#include "WindowsSettingsView.h"

#include "LayoutGlyph.h"
#include "WindowsTool.h"

#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/ShortcutField.h"
#include "OrbelCore/SystemPermission.h"
#include "OrbelCore/Theme.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace orbel::windows {

namespace {

// Matched by position with the labels given to the gap picker, so both lists must change together.
// The last entry equals WindowsModel::kMaxGap; a larger one would be cut by setGap and then match
// no other option but 16.
constexpr std::array kGaps{0, 4, 8, 12, 16};
constexpr int kGlyphWidth = 30;
constexpr int kGlyphHeight = 19;

bool trusted() {
    return SystemPermission(SystemPermission::accessibility).isGranted();
}

// Who holds a key, as the end of "<key> já é …".
QString heldBy(HotKeyCenter::Holder holder) {
    // The switch has no default, so a compiler that warns about unhandled cases can point out a
    // new holder. The empty text below is for a value outside the enum.
    switch (holder) {
    case HotKeyCenter::Holder::windowManager:
        return "do gerenciador de janelas";
    case HotKeyCenter::Holder::otherProgram:
        return "de outro programa";
    case HotKeyCenter::Holder::ourTool:
        return "de outra ferramenta do Orbel";
    }
    return {};
}

} // namespace


WindowsSettingsView::WindowsSettingsView(WindowsTool& tool, QWidget* parent) : QWidget(parent), m_tool(tool) {
    // The bindings and connections below capture this model by reference, so the tool and its
    // model must outlive the page.
    WindowsModel& model = m_tool.model();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_permissionSection = new SettingsSection;
    m_permissionSection->addRow(new PermissionRow(SystemPermission::accessibility,
                                                  QString("Para mexer nas janelas dos outros apps.")));
    layout->addWidget(m_permissionSection);

    auto* mouse = new SettingsSection("Mouse");
    m_drag = new SettingsSwitchRow(
        new SettingsLabel(
            "Mover arrastando de qualquer ponto",
            QString("Segure as teclas e arraste a janela por onde quiser, não só pela barra de título."),
            QString("hand.point.up.left.fill"), SystemColor::brown),
        Binding<bool>{[&model] { return model.dragEnabled(); },
                      [&model](const bool& enabled) { model.setDragEnabled(enabled); }});
    // The labels follow allCases order, and the picker's binding turns an index into a case and
    // back by that same order.
    QStringList keys;
    for (DragModifiers modifiers : allCases<DragModifiers>())
        keys << glyphs(modifiers);
    m_modifiers = new SettingsPickerRow(
        new SettingsLabel("Teclas", std::nullopt, QString("command"), SystemColor::brown), keys,
        Binding<int>{[&model] {
                         const auto all = allCases<DragModifiers>();
                         return int(std::ranges::find(all, model.dragModifiers()) - all.begin());
                     },
                     [&model](const int& index) {
                         const auto all = allCases<DragModifiers>();
                         if (index >= 0 && index < int(all.size()))
                             model.setDragModifiers(all[std::size_t(index)]);
                     }});
    m_resize = new SettingsSwitchRow(
        new SettingsLabel("Redimensionar com o botão direito",
                          QString("As mesmas teclas e o botão direito: puxa o canto de baixo à direita."),
                          QString("arrow.up.left.and.arrow.down.right"), SystemColor::brown),
        Binding<bool>{[&model] { return model.resizeWithRightButton(); },
                      [&model](const bool& enabled) { model.setResizeWithRightButton(enabled); }});
    for (QWidget* row :
         {static_cast<QWidget*>(m_drag), static_cast<QWidget*>(m_modifiers), static_cast<QWidget*>(m_resize)})
        mouse->addRow(row);
    layout->addWidget(mouse);

    auto* snapping = new SettingsSection("Encaixe");
    snapping->setFooter(
        "Apertar a metade esquerda (ou direita) de novo passa para dois terços e depois um terço.");
    // The picker deals in positions, not pixels: a gap of 8 reads as index 2, and choosing index 3
    // sets 12. A gap of 6 reads as -1, and the range check in the setter keeps such an index from
    // reaching the array.
    m_gap = new SettingsPickerRow(
        new SettingsLabel("Espaço entre janelas",
                          QString("Nas bordas da tela e entre janelas encaixadas, em pixels."),
                          QString("square.split.2x1"), SystemColor::brown),
        {"Nenhum", "4", "8", "12", "16"},
        Binding<int>{[&model] {
                         // A stored gap that is none of the options chooses none.
                         const auto it = std::ranges::find(kGaps, model.gap());
                         return it == kGaps.end() ? -1 : int(it - kGaps.begin());
                     },
                     [&model](const int& index) {
                         if (index >= 0 && index < int(kGaps.size()))
                             model.setGap(kGaps[std::size_t(index)]);
                     }});
    snapping->addRow(m_gap);
    layout->addWidget(snapping);

    auto* shortcuts = new SettingsSection("Atalhos");
    shortcuts->setFooter(
        "O gerenciador de janelas pode ter atalhos próprios para encaixar janelas; os dois convivem.");
    for (WindowLayout layoutCase : allCases<WindowLayout>())
        shortcuts->addRow(makeShortcutRow(layoutCase));
    layout->addWidget(shortcuts);

    // Connected and run last: refresh uses the permission section, the four mouse and gap rows and
    // the shortcut maps without checking them, so they must all exist by now. The first call also
    // fills the texts that makeShortcutRow leaves empty.
    connect(&model, &WindowsModel::changed, this, &WindowsSettingsView::refresh);
    refresh();
}

// Builds one row: the glyph, a column with the name and three optional lines, and the shortcut
// field. The optional lines are the refusal, the button with a free combination and the note on a
// replaced default; they start without text and refresh decides which are visible.
QWidget* WindowsSettingsView::makeShortcutRow(WindowLayout layout) {
    WindowsModel& model = m_tool.model();
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* glyph = new LayoutGlyph(layout, theme::color(SystemColor::brown));
    glyph->setFixedSize(kGlyphWidth, kGlyphHeight);
    line->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new KitLabel(title(layout), theme::systemFont(13), KitLabel::Style::primary));
    auto* refused =
        new KitLabel(QString(), theme::textFont(theme::TextStyle::caption), KitLabel::Style::primary);
    refused->setTint(Tint(SystemColor::orange));
    texts->addWidget(refused);
    auto* offer = new QPushButton;
    offer->setFont(theme::textFont(theme::TextStyle::caption));
    // The offer is looked up at the click, not captured when the row is built, because
    // setFailedHotKeys replaces the whole map. If it has gone meanwhile, the click does nothing.
    connect(offer, &QPushButton::clicked, this, [&model, layout] {
        const auto it = model.offeredHotKeys().find(layout);
        if (it != model.offeredHotKeys().end())
            model.binding(layout).set(it->second);
    });
    texts->addWidget(offer, 0, Qt::AlignLeft);
    auto* replaced =
        new KitLabel(QString(), theme::textFont(theme::TextStyle::caption), KitLabel::Style::secondary);
    replaced->setWraps(true);
    texts->addWidget(replaced);
    line->addLayout(texts, 1);
    auto* field =
        new ShortcutField(m_tool.hotKeys(), model.hotKey(layout), WindowsModel::defaultHotKey(layout));
    // Writing through binding, rather than into the map, also saves the choice, drops the note on
    // a replaced default and runs onHotKeysChange.
    connect(field, &ShortcutField::comboChanged, this,
            [&model, layout](const std::optional<KeyCombo>& combo) { model.binding(layout).set(combo); });
    line->addWidget(field);
    // The four maps are filled together because refresh walks m_fields and reads the others with
    // at(), which throws on a missing layout.
    m_fields[layout] = field;
    m_refused[layout] = refused;
    m_offers[layout] = offer;
    m_replaced[layout] = replaced;
    return row;
}

// Copies the state of the model and the permission into the controls. It runs on each changed
// signal, so it must not itself cause a change in the model, or the two would call each other
// without end.
void WindowsSettingsView::refresh() {
    const WindowsModel& model = m_tool.model();
    m_permissionSection->setVisible(!trusted());
    m_drag->refresh();
    m_resize->refresh();
    m_modifiers->refresh();
    m_gap->refresh();
    // The keys and the right-button switch depend on dragging, so they are disabled with it; their
    // stored values are kept.
    m_modifiers->setEnabled(model.dragEnabled());
    m_resize->setEnabled(model.dragEnabled());
    for (const auto& [layout, field] : m_fields) {
        field->setCombo(model.hotKey(layout));
        const bool failed = model.failedHotKeys().contains(layout);
        m_refused.at(layout)->setVisible(failed);
        // The holder comes from the hot key centre under the tool's id for this layout. When it
        // names none, the text speaks of another program.
        if (failed)
            m_refused.at(layout)->setText(
                "Esse atalho já é " +
                heldBy(m_tool.hotKeys()
                           .refusedBy(WindowsTool::hotKeyId(layout))
                           .value_or(HotKeyCenter::Holder::otherProgram)) +
                ".");
        const auto offer = model.offeredHotKeys().find(layout);
        // An offer counts only while its layout is among the refused ones, so a leftover entry in
        // the map shows no button.
        const bool offered = model.failedHotKeys().contains(layout) && offer != model.offeredHotKeys().end();
        m_offers.at(layout)->setVisible(offered);
        if (offered)
            m_offers.at(layout)->setText("Usar " + offer->second.displayString());
        const auto replaced = model.replacedDefault(layout);
        // The note needs a shortcut in use that differs from the refused default. If the layout
        // has no shortcut, or is back on the default, the sentence would be untrue; the check also
        // guards the dereference of hotKey below.
        const bool showReplaced = replaced && model.hotKey(layout) && model.hotKey(layout) != replaced;
        m_replaced.at(layout)->setVisible(showReplaced);
        if (showReplaced)
            m_replaced.at(layout)->setText(replaced->displayString() + " já é " +
                                           heldBy(model.replacedDefaultHolder(layout)) + "; ficou " +
                                           model.hotKey(layout)->displayString() + " no lugar.");
    }
}

void WindowsSettingsView::poll() {
    // isVisibleTo asks whether the section itself is hidden, whatever the state of the window
    // around it. Once refresh has hidden it because the permission is granted, the later ticks end
    // here.
    if (!m_permissionSection->isVisibleTo(this))
        return;
    // Tries the drag again while the tool runs with dragging on but its mover has not started.
    // This comes before the refresh below, which can hide the section and so end the retries.
    if (m_tool.isRunning() && m_tool.model().dragEnabled() && !m_tool.mover().isStarted())
        m_tool.applyDrag();
    // Until the permission is granted there is nothing new to show, so the controls are left
    // alone.
    if (trusted())
        refresh();
}

void WindowsSettingsView::showEvent(QShowEvent* event) {
    // Assigning to m_poll replaces an earlier handle, so a repeated show event leaves the page
    // holding one. The callback captures this, which ties the polling to the life of the page.
    m_poll =
        platform::service<platform::Scheduler>().every(platform::Duration(kPollSeconds), [this] { poll(); });
    QWidget::showEvent(event);
}

void WindowsSettingsView::hideEvent(QHideEvent* event) {
    // Gives up the handle taken in showEvent, since a hidden page has no permission section to
    // keep up to date.
    m_poll = {};
    QWidget::hideEvent(event);
}

} // namespace orbel::windows
