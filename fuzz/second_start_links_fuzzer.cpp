// What a second start hands over: link texts, routed by the rules' texts and kept among the
// recent links. The first line is a rule's text, every further line a link.
#include "FuzzTarget.h"

#include "BrowserKit/BrowserInfo.h"
#include "BrowserKit/BrowserModel.h"
#include "BrowserKit/BrowserState.h"
#include "OrbelCore/AppContext.h"
#include "Platform/Preferences.h"

namespace browser = orbel::browser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orbel::fuzz::installPlatform();
    static orbel::AppContext context;
    const auto suite = context.defaults(browser::kToolId);
    suite->remove(QStringLiteral("state"));

    const QStringList lines = QString::fromUtf8(orbel::fuzz::bytesOf(data, size)).split(u'\n');
    browser::BrowserModel model(context);
    model.addTarget(QStringLiteral("/usr/bin/firefox"));
    FUZZ_CHECK(!model.targets().empty());
    model.addRule({QUuid::createUuid(), browser::LinkRule::Kind::urlContains, lines.first(), std::nullopt,
                   model.targets().front().id, true});
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QUrl link(lines[i]);
        // Only web links are taken from a second start.
        const QString scheme = link.scheme().toLower();
        if (!link.isValid() || (scheme != u"http" && scheme != u"https") || link.host().isEmpty())
            continue;
        model.decide(link, std::nullopt, false);
        model.noteRouted(link, model.targets().front(), QStringLiteral("fuzz"));
    }
    // What was routed is stored, and the stored state reads back whole and the same.
    const auto stored = browser::decodeState(suite->data(QStringLiteral("state")).value_or(QByteArray()));
    FUZZ_CHECK(stored.has_value());
    FUZZ_CHECK(stored->rules == model.rules());
    FUZZ_CHECK(stored->recent == model.recent());
    return 0;
}
