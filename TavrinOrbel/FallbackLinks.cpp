/*
 * Sorts the given links into web links, which go to the fallback browser, and the rest, which are
 * only logged; the event loop then runs until the last open has reported back.
 */
#include "FallbackLinks.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/URLRouting.h"
#include "Platform/Application.h"
#include "Platform/Log.h"
#include "Platform/Services.h"

#include <QCoreApplication>
#include <QUrl>

namespace orbel {

int openLinksInFallbackAndEnd(const QStringList& links) {
    QList<QUrl> web;
    for (const QString& text : links) {
        const QUrl link(text);
        if (URLRouting::isWebLink(link))
            web.append(link);
        else
            platform::service<platform::Log>().info(
                platform::kProductCategory,
                QString("link recusado (só http e https): %1").arg(platform::Log::quoted(text)));
    }
    if (web.isEmpty())
        return 1;
    AppContext context;
    qsizetype left = web.size();
    // One refused link already makes this false: with three links, two of them web links, the
    // result is 1 even if both open.
    bool allOpened = web.size() == links.size();
    for (const QUrl& link : web) {
        context.urlRouting().openInFallback(link, [&left, &allOpened](bool opened) {
            allOpened = allOpened && opened;
            if (--left == 0)
                platform::service<platform::Application>().terminate();
        });
    }
    // Callbacks that ran during the loop above may have brought the count to zero already;
    // entering the event loop then would wait for an end that had already been asked for.
    if (left > 0)
        QCoreApplication::exec();
    return allOpened ? 0 : 1;
}

} // namespace orbel
