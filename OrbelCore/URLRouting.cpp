#include "URLRouting.h"

#include "Orbel.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Services.h"

#include <deque>
#include <utility>

namespace orbel {

namespace {
constexpr auto kFallbackKey = "browser.fallbackBrowserPath";
// Any https address will do: only the application that would open it matters.
constexpr auto kProbeURL = "https://tavrin.com.br";

struct PendingLink {
    QUrl link;
    URLRouting::Sender sender;
};

struct RoutingState {
    URLRouting::Handler handler;
    std::deque<PendingLink> pending;
    bool ready = false;
};

RoutingState& routingState() {
    static RoutingState routing;
    return routing;
}

void logFailure(const QUrl& link, const QString& reason) {
    platform::service<platform::Log>().log(
        QString("Tavrin Orbel: não foi possível abrir o link %1 no navegador reserva: %2")
            .arg(link.toString(QUrl::FullyEncoded), reason));
}
} // namespace

bool URLRouting::hasHandler() {
    return static_cast<bool>(routingState().handler);
}

void URLRouting::setHandler(Handler handler) {
    routingState().handler = std::move(handler);
    flush();
}

void URLRouting::receive(const QUrl& link, const Sender& sender) {
    auto& routing = routingState();
    if (routing.handler) {
        // A copy, so that a handler that removes itself does not pull the rug from under its own call.
        Handler handler = routing.handler;
        handler(link, sender);
    } else if (routing.ready) {
        openInFallback(link);
    } else {
        routing.pending.push_back({link, sender});
    }
}

void URLRouting::markReady() {
    routingState().ready = true;
    flush();
}

void URLRouting::flush() {
    auto& routing = routingState();
    if (routing.pending.empty() || (!routing.handler && !routing.ready))
        return;
    std::deque<PendingLink> queue = std::exchange(routing.pending, {});
    // Each link looks at the state afresh: a handler may come or go while the queue is walked.
    while (!queue.empty()) {
        PendingLink next = std::move(queue.front());
        queue.pop_front();
        if (routing.handler) {
            Handler handler = routing.handler;
            handler(next.link, next.sender);
        } else if (routing.ready) {
            openInFallback(next.link);
        } else {
            routing.pending.push_back(std::move(next));
        }
    }
}

void URLRouting::openInFallback(const QUrl& link) {
    std::optional<QString> browser = fallbackBrowser();
    if (!browser)
        browser = platform::service<platform::Workspace>().systemBrowser();
    if (!browser) {
        logFailure(link, "nenhum navegador disponível");
        return;
    }
    // A link that cannot be opened is not dropped without a word.
    platform::service<platform::Workspace>().openURLs({link}, *browser, [link](platform::Result result) {
        if (!result.ok)
            logFailure(link, result.message);
    });
}

std::optional<QString> URLRouting::fallbackBrowser() {
    const auto path = Orbel::standardDefaults()->string(kFallbackKey);
    if (!path || path->isEmpty() || !platform::service<platform::FileSystem>().exists(*path))
        return std::nullopt;
    return path;
}

void URLRouting::setFallbackBrowser(const std::optional<QString>& appPath) {
    if (appPath)
        Orbel::standardDefaults()->set(kFallbackKey, *appPath);
    else
        Orbel::standardDefaults()->remove(kFallbackKey);
}

void URLRouting::currentDefaultBrowser(std::function<void(std::optional<QString>)> answer) {
    const QUrl probe(kProbeURL);
    platform::service<platform::Workspace>().defaultApplicationForScheme(probe.scheme(), std::move(answer));
}

void URLRouting::isOrbelDefault(std::function<void(bool)> answer) {
    currentDefaultBrowser([answer = std::move(answer)](std::optional<QString> appPath) {
        if (!appPath) {
            answer(false);
            return;
        }
        const auto identity = platform::service<platform::Workspace>().applicationIdentity(*appPath);
        answer(identity && *identity == Orbel::bundleID());
    });
}

void URLRouting::resetProcessState() {
    routingState() = RoutingState();
}

} // namespace orbel
