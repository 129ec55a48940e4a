/*
 * Decides where each incoming link goes: to the installed handler, into a queue while there is
 * neither a handler nor a finished launch, or to a browser. Both setHandler and markReady end in
 * flush, which delivers the queue once either condition holds. The browser is the application path
 * stored in the preferences, or the system's browser when that path is unset or no longer exists.
 */
#include "URLRouting.h"

#include "Orbel.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"

#include <utility>

namespace orbel {

namespace {
constexpr auto kFallbackKey = "browser.fallbackBrowserPath";
// Any https address will do: only the application that would open it matters.
constexpr auto kProbeURL = "https://tavrin.com.br";

void logFailure(const QUrl& link, const QString& reason) {
    platform::service<platform::Log>().error(
        platform::kProductCategory,
        QString("não foi possível abrir o link %1 no navegador reserva: %2")
            .arg(platform::Log::quoted(link.toString(QUrl::FullyEncoded)), reason));
}
} // namespace

URLRouting::URLRouting(std::shared_ptr<platform::PreferenceSuite> standard)
    : m_standard(std::move(standard)) {}

void URLRouting::setHandler(Handler handler) {
    m_handler = std::move(handler);
    flush();
}

void URLRouting::receive(const QUrl& link, const Sender& sender) {
    // An installed handler comes first even before markReady, so links can reach it during the
    // launch.
    if (m_handler) {
        // A copy, so that a handler that removes itself does not pull the rug from under its own call.
        Handler handler = m_handler;
        handler(link, sender);
    } else if (m_ready) {
        openInFallback(link);
    } else {
        m_pending.push_back({link, sender});
    }
}

void URLRouting::markReady() {
    m_ready = true;
    flush();
}

void URLRouting::flush() {
    if (m_pending.empty() || (!m_handler && !m_ready))
        return;
    // The queue is taken out before the walk, so a handler that calls back into this object and
    // triggers another flush finds none of these links there and delivers none twice.
    std::deque<PendingLink> queue = std::exchange(m_pending, {});
    // Each link looks at the state afresh: a handler may come or go while the queue is walked.
    while (!queue.empty()) {
        PendingLink next = std::move(queue.front());
        queue.pop_front();
        if (m_handler) {
            Handler handler = m_handler;
            handler(next.link, next.sender);
        } else if (m_ready) {
            openInFallback(next.link);
        } else {
            // Reached when a handler removes itself during the walk before the launch has
            // finished: with three queued links and a handler that leaves after the first, the
            // other two wait again in their order.
            m_pending.push_back(std::move(next));
        }
    }
}

void URLRouting::openInFallback(const QUrl& link, std::function<void(bool opened)> done) {
    std::optional<QString> browser = fallbackBrowser();
    if (!browser)
        browser = platform::service<platform::Workspace>().systemBrowser();
    if (!browser) {
        logFailure(link, "nenhum navegador disponível");
        if (done)
            done(false);
        return;
    }
    // A link that cannot be opened is not dropped without a word.
    platform::service<platform::Workspace>().openURLs(
        {link}, *browser, [link, done = std::move(done)](platform::Result result) {
            if (!result.ok)
                logFailure(link, result.message);
            if (done)
                done(result.ok);
        });
}

bool URLRouting::isWebLink(const QUrl& link) {
    const QString scheme = link.scheme().toLower();
    return link.isValid() && (scheme == "http" || scheme == "https") && !link.host().isEmpty();
}

std::optional<QString> URLRouting::fallbackBrowser() const {
    const auto path = m_standard->string(kFallbackKey);
    // A path whose application is gone counts as no choice, but the setting stays stored and
    // applies again if the application returns there.
    if (!path || path->isEmpty() || !platform::service<platform::FileSystem>().exists(*path))
        return std::nullopt;
    return path;
}

void URLRouting::setFallbackBrowser(const std::optional<QString>& appPath) {
    if (appPath)
        m_standard->set(kFallbackKey, *appPath);
    else
        m_standard->remove(kFallbackKey);
}

void URLRouting::currentDefaultBrowser(std::function<void(std::optional<QString>)> answer) {
    const QUrl probe(kProbeURL);
    platform::service<platform::Workspace>().defaultApplicationForScheme(probe.scheme(), std::move(answer));
}

void URLRouting::isOrbelDefault(std::function<void(bool)> answer) {
    // Compares identities, not paths, so the place of installation does not matter; no application
    // or no identity answers false.
    currentDefaultBrowser([answer = std::move(answer)](std::optional<QString> appPath) {
        if (!appPath) {
            answer(false);
            return;
        }
        const auto identity = platform::service<platform::Workspace>().applicationIdentity(*appPath);
        answer(identity && *identity == Orbel::bundleID());
    });
}

} // namespace orbel
