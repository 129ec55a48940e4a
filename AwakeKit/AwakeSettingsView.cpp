/*
 * Shows the tool's settings in four sections and writes each change straight to the model. The
 * model answers with changed(), refresh() compares a text summary of the state with the last one
 * shown, and only a difference makes rebuild() clear and refill the sections. The sections
 * themselves live as long as the view, while their rows are replaced. Applications come in through
 * a menu of running ones or a picker, and both paths end in the model's addAutoApp().
 */
#include "AwakeSettingsView.h"

#include "AwakeModel.h"
#include "AwakeTexts.h"

#include "OrbelCore/ApplicationPicker.h"
#include "OrbelCore/Binding.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QCollator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orbel::awake {

namespace {

constexpr int kIconSide = 22;

constexpr qreal kDurationFontSize = 11;
// Applied on both sides: a caption 30 pixels wide gives a button of 30 + 2 * 10 = 50.
constexpr int kDurationPadding = 10;

platform::Workspace& workspace() {
    return platform::service<platform::Workspace>();
}

// Joins a label with a two-way binding: the row reads its state through `get` and passes a change
// to `set`, so it needs no copy of the setting.
SettingsSwitchRow* switchRow(const QString& title, const std::optional<QString>& detail,
                             const QString& symbol, std::function<bool()> get, std::function<void(bool)> set,
                             const Tint& tint = SystemColor::orange) {
    return new SettingsSwitchRow(
        new SettingsLabel(title, detail, symbol, tint),
        Binding<bool>{std::move(get), [set = std::move(set)](const bool& on) { set(on); }});
}

// Falls back to the file name without its last suffix when the workspace knows no display name.
QString appTitle(const QString& appPath) {
    QString name = workspace().displayName(appPath).value_or(QFileInfo(appPath).completeBaseName());
    return name.remove(".app");
}

} // namespace

// A list of its own, apart from AwakeModel::durations(): this one starts at 15 minutes, the menu's
// at 5.
const std::vector<int>& AwakeSettingsView::durations() {
    static const std::vector<int> minutes{15, 30, 60, 120, 240, 480};
    return minutes;
}

AwakeSettingsView::AwakeSettingsView(AwakeModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_now(new SettingsSection("Agora")),
      m_automation(new SettingsSection("Ficar acordado sozinho")),
      m_behavior(new SettingsSection("Comportamento")),
      m_menuBar(new SettingsSection("Área de notificação")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_automation->setFooter(
        "Basta um motivo valer, além do que você liga à mão. Desligar à mão não desliga o "
        "automático, e vice-versa.");
    m_menuBar->setFooter(
        "Com a tampa fechada o computador dorme mesmo assim, a não ser que esteja com monitor "
        "externo e carregador (o modo \"encaixado\" do sistema). Se o Orbel fechar, o computador "
        "volta a dormir normalmente.");
    for (SettingsSection* section : {m_now, m_automation, m_behavior, m_menuBar})
        layout->addWidget(section);
    connect(&m_model, &AwakeModel::changed, this, &AwakeSettingsView::refresh);
    // Fills the sections for the first time, as the signal only brings later changes.
    refresh();
}

// The summary that decides whether the rows are rebuilt. A model value newly shown in rebuild()
// has to be added here too, or its row goes stale. The status line already carries the remaining
// time, the display setting and a refusal.
QString AwakeSettingsView::shownState() const {
    QStringList parts{m_model.statusLine(), m_model.autoReasons().join('\n')};
    for (bool flag : {m_model.isActive(), m_model.autoOnPower(), m_model.autoWithExternalDisplay(),
                      m_model.keepDisplayOn(), m_model.activateOnLaunch(), m_model.showsMenuBarIcon(),
                      m_model.showsRemainingTime()})
        parts << (flag ? "1" : "0");
    for (const AutoApp& app : m_model.autoApps())
        parts << app.bundleID + '\t' + app.name;
    return parts.join('\n');
}

void AwakeSettingsView::refresh() {
    // Ticks change nothing shown most of the time; only a real change rebuilds the rows.
    const QString shown = shownState();
    if (shown == m_shown)
        return;
    // Stored before rebuilding, so that a further signal with the same state ends at the
    // comparison above.
    m_shown = shown;
    rebuild();
}

void AwakeSettingsView::rebuild() {
    // Only the rows go; the sections keep their place in the layout and their footers.
    for (SettingsSection* section : {m_now, m_automation, m_behavior, m_menuBar})
        section->clearRows();
    // The lambdas below capture this reference by reference and so refer to the model itself, not
    // to a local. They stay valid after this function returns, as long as the model lives.
    AwakeModel& model = m_model;

    const bool active = model.isActive();
    // Awake only through automatic reasons. The row then says so, yet its switch is off because it
    // stands for the hand state; turning it on adds that state to the automatic one.
    const bool automatic = !active && !model.autoReasons().isEmpty();
    // With neither state on, the row's detail is normally a hint, but after a refusal it is the
    // status line with the error code.
    if (active || automatic)
        m_now->addRow(switchRow(
            active ? "Computador acordado" : "Acordado sozinho", model.statusLine(), "cup.and.saucer.fill",
            [&model] { return model.isActive(); },
            [&model](bool on) { on ? model.activate(std::nullopt) : model.deactivate(); }));
    else
        m_now->addRow(switchRow(
            "O computador dorme normalmente",
            model.assertionFailure()
                ? model.statusLine()
                : "Ligue para manter acordado até você desligar, ou escolha um tempo abaixo.",
            "moon.zzz.fill", [&model] { return model.isActive(); },
            [&model](bool on) { on ? model.activate(std::nullopt) : model.deactivate(); },
            SystemColor::gray));
    m_now->addRow(makeDurationsRow());

    m_automation->addRow(switchRow(
        "Na tomada", "Enquanto o carregador estiver ligado.", "powerplug.fill",
        [&model] { return model.autoOnPower(); }, [&model](bool on) { model.setAutoOnPower(on); }));
    m_automation->addRow(switchRow(
        "Com tela externa", "Enquanto houver um monitor ligado ao computador.", "display.2",
        [&model] { return model.autoWithExternalDisplay(); },
        [&model](bool on) { model.setAutoWithExternalDisplay(on); }));
    // Chosen applications sit between the two fixed triggers and the row that adds more, in stored
    // order.
    for (const AutoApp& app : model.autoApps())
        m_automation->addRow(makeAppRow(app.bundleID, app.name));
    m_automation->addRow(makeAddAppRow());

    // The text follows the setting because toggling it changes the summary, which rebuilds this
    // row.
    const QString displayDetail = model.keepDisplayOn()
                                      ? "A tela não apaga e o computador não dorme. Bom para apresentações, "
                                        "downloads acompanhados e chamadas."
                                      : "Só o computador fica acordado: a tela pode apagar e travar, mas "
                                        "downloads, builds e servidores "
                                        "continuam rodando.";
    m_behavior->addRow(switchRow(
        "Manter a tela acesa também", displayDetail, "display", [&model] { return model.keepDisplayOn(); },
        [&model](bool on) { model.setKeepDisplayOn(on); }));
    m_behavior->addRow(switchRow(
        "Ligar sozinho ao abrir o Orbel", "Fica acordado até você desligar.", "power",
        [&model] { return model.activateOnLaunch(); }, [&model](bool on) { model.setActivateOnLaunch(on); }));

    m_menuBar->addRow(switchRow(
        "Ícone próprio na área de notificação", std::nullopt, "menubar.rectangle",
        [&model] { return model.showsMenuBarIcon(); }, [&model](bool on) { model.setShowsMenuBarIcon(on); }));
    auto* remaining = switchRow(
        "Mostrar o tempo restante no ícone", std::nullopt, "clock",
        [&model] { return model.showsRemainingTime(); },
        [&model](bool on) { model.setShowsRemainingTime(on); });
    // The time is shown on the icon, so the option is disabled without one. Toggling the icon
    // changes the summary, and the rebuilt row picks up the new state.
    remaining->setEnabled(model.showsMenuBarIcon());
    m_menuBar->addRow(remaining);
}

QWidget* AwakeSettingsView::makeDurationsRow() {
    auto* buttons = new QWidget;
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (int minutes : durations()) {
        auto* button = new QPushButton(shortDurationText(minutes));
        // Small buttons as wide as their captions: the style's minimum push-button width would
        // take the row's title's room and cut it.
        button->setFont(theme::systemFont(kDurationFontSize));
        button->setFixedWidth(QFontMetrics(button->font()).horizontalAdvance(button->text()) +
                              2 * kDurationPadding);
        // Starts a new period from now, replacing a running one; unlike the panel's chips, these
        // buttons do not extend it.
        connect(button, &QPushButton::clicked, this, [this, minutes] { m_model.activate(minutes); });
        layout->addWidget(button);
    }
    return labelledRow(new SettingsLabel("Por um tempo", std::nullopt, QString("timer"), SystemColor::orange),
                       buttons);
}

QWidget* AwakeSettingsView::makeAppRow(const QString& bundleID, const QString& name) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The list stores only the id and name, so the icon is looked up through the installed path.
    // When there is no path, or no icon for it, the generic badge takes its place.
    const auto path = workspace().applicationPath(bundleID);
    const QIcon icon = path ? workspace().icon(*path) : QIcon();
    if (!icon.isNull()) {
        auto* image = new QLabel;
        image->setFixedSize(kIconSide, kIconSide);
        image->setPixmap(icon.pixmap(kIconSide, kIconSide));
        // QIcon::pixmap() may return less than the requested size, and scaling fills the fixed
        // square all the same.
        image->setScaledContents(true);
        layout->addWidget(image);
    } else {
        layout->addWidget(new ToolBadge("app", SystemColor::gray, kIconSide));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new KitLabel("Enquanto o " + name + " estiver aberto", theme::systemFont(13),
                                  KitLabel::Style::primary));
    // Checked once, while the row is built. This asks whether the application runs, whatever the
    // automation is doing.
    if (runsHere(bundleID)) {
        auto* open = new KitLabel("Aberto agora", theme::textFont(theme::TextStyle::caption),
                                  KitLabel::Style::primary);
        open->setTint(Tint(SystemColor::orange));
        texts->addWidget(open);
    }
    layout->addLayout(texts, 1);
    auto* remove = new QToolButton;
    remove->setAutoRaise(true);
    remove->setIcon(SymbolIcons::icon("trash"));
    remove->setToolTip("Remover");
    remove->setAccessibleName("Remover " + name);
    // The id is captured by value, since the reference passed in belongs to a list entry that the
    // removal destroys.
    connect(remove, &QToolButton::clicked, this, [this, bundleID] { m_model.removeAutoApp(bundleID); });
    layout->addWidget(remove);
    return row;
}

QWidget* AwakeSettingsView::makeAddAppRow() {
    auto* controls = new QWidget;
    auto* layout = new QHBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* running = new QPushButton("Dos abertos");
    // QPushButton::setMenu() takes no ownership, so the button is made the menu's parent and
    // removes it along with the row.
    auto* menu = new QMenu(running);
    // Filled each time it is about to open, so it lists what runs at that moment and not when the
    // row was built.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillRunningAppsMenu(menu); });
    running->setMenu(menu);
    layout->addWidget(running);
    auto* choose = new QPushButton("Escolher…");
    connect(choose, &QPushButton::clicked, this, &AwakeSettingsView::addApp);
    layout->addWidget(choose);
    return labelledRow(new SettingsLabel("Com um app aberto",
                                         QString("Kdenlive, Blender, uma chamada no Zoom…"),
                                         QString("app.badge.checkmark"), SystemColor::orange),
                       controls);
}

// Offers running applications that could be added: those with a window, not yet listed, with a
// known path, and not this program itself.
std::vector<QString> AwakeSettingsView::runningApps(const AwakeModel& model) {
    QSet<QString> listed;
    for (const AutoApp& app : model.autoApps())
        listed.insert(app.bundleID);
    const QString own = Orbel::bundleID();
    std::vector<QString> paths;
    // Listed entries are matched by identity, but the path is what gets collected, because
    // addAutoApp() expects one and derives the identity itself.
    for (const platform::RunningApplication& app : workspace().allRunningApplications()) {
        if (app.regular && !listed.contains(app.identity) && app.identity != own && !app.appPath.isEmpty())
            paths.push_back(app.appPath);
    }
    // Numeric mode sorts "App 2" before "App 10", and case is ignored.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorting goes by file name without the folder; equal names keep the order in which the
    // workspace gave them.
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        return collator.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    return paths;
}

void AwakeSettingsView::fillRunningAppsMenu(QMenu* menu) {
    // Removes the entries of the previous opening, which would otherwise pile up.
    menu->clear();
    // Each action captures its path by value, because the list it comes from is gone by the time
    // the action is triggered.
    for (const QString& path : runningApps(m_model))
        menu->addAction(appTitle(path), this, [this, path] { m_model.addAutoApp(path); });
}

void AwakeSettingsView::addApp() {
    auto* picker = new ApplicationPicker("Escolher app", QString(), "Adicionar", this);
    // Every click makes a new picker, so each one deletes itself when closed instead of staying
    // with this view.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // Choosing an application already listed changes nothing, as addAutoApp() ignores it.
    connect(picker, &ApplicationPicker::chosen, this,
            [this](const QString& path) { m_model.addAutoApp(path); });
    // open() returns at once, so the result arrives through the signal connected above.
    picker->open();
}

} // namespace orbel::awake
