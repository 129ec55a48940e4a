/*
 * Detects a Wayland session and tells the user one time which tools are limited there. showOnce()
 * is the entry: it checks the session and a stored flag, sets the flag, logs the title and posts
 * the dialog to the scheduler. The text names tools by looking up fixed ids in the list it is
 * given.
 */
#include "WaylandNotice.h"

#include "Platform/AppInfo.h"
#include "Platform/Dialogs.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

namespace orbel::WaylandNotice {

namespace {

// The stored flag's name; changing it would bring the notice back for users who have already seen
// it.
constexpr char kShownKey[] = "waylandNoticeShown";

// The names of the tools with these ids, in the registry's order, joined as a list.
QString namesOf(const std::vector<ToolInfo>& tools, const QStringList& ids) {
    // Walks the tools and not the ids, so an id without a tool is left out. Three names give "A, B
    // e C", two give "A e B", one stands alone and none gives an empty string.
    QStringList names;
    for (const ToolInfo& tool : tools) {
        if (ids.contains(tool.id))
            names << tool.name;
    }
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + names.last();
}

} // namespace

bool isWaylandSession(const platform::AppInfo& info) {
    // Either sign is enough: with a session type of "x11" and a non-empty WAYLAND_DISPLAY the
    // answer is still yes. Unset variables count as empty.
    const QString session = info.environment(QStringLiteral("XDG_SESSION_TYPE")).value_or(QString());
    return session.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0 ||
           !info.environment(QStringLiteral("WAYLAND_DISPLAY")).value_or(QString()).isEmpty();
}

QString title() {
    return QStringLiteral("Sessão Wayland: várias ferramentas não funcionam aqui");
}

QString detail(const std::vector<ToolInfo>& tools) {
    const QString blind = namesOf(tools, {"vistrel", "spaces", "colorpicker", "windows", "presentation"});
    const QString working = namesOf(tools, {"halvex", "awake", "browser"});
    const QString viaFileManager = namesOf(tools, {"newfile"});
    const QString clipboard = namesOf(tools, {"ambrix"});
    // The order of the arguments is that of the numbers, not of the variables above: %2 is the
    // clipboard tool and %3 the working ones. One arg() call fills all four, so a percent sign
    // inside a name is not replaced again.
    return QStringLiteral(
               "Numa sessão Wayland o Tavrin Orbel roda pelo Xwayland e só enxerga janelas e teclas de "
               "programas X11. Não funcionam: %1, os atalhos globais de todas as ferramentas e a "
               "colagem automática de %2, que só vê o que é copiado em programas X11. Funcionam: %3, "
               "e %4 pelo menu do gerenciador de arquivos. Para usar tudo, saia e entre numa sessão "
               "X11 (na tela de entrada, escolha a sessão \"Xorg\" ou \"X11\").")
        .arg(blind, clipboard, working, viaFileManager);
}

bool showOnce(platform::PreferenceSuite& standard, const std::vector<ToolInfo>& tools) {
    // In another kind of session this returns before the flag is written, so a later Wayland
    // session still gets the notice.
    if (!isWaylandSession(platform::service<platform::AppInfo>()) || standard.boolValue(kShownKey))
        return false;
    // Marked first: a stop while it is open does not bring it back.
    standard.set(kShownKey, true);
    platform::service<platform::Log>().info(platform::kProductCategory, title());
    // From the running loop, so the launch is not held up by the dialog.
    platform::service<platform::Scheduler>().post(
        [detail = detail(tools)] { platform::service<platform::Dialogs>().alert(title(), detail); });
    return true;
}

} // namespace orbel::WaylandNotice
