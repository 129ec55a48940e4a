#include "WindowFrames.h"

#include "Preferences.h"
#include "Screens.h"
#include "Services.h"

#include <cmath>

namespace orbel::platform::windowframes {

namespace {
// A saved frame must keep at least this much of itself on a screen to be put back there.
constexpr double kMinimumVisible = 40;
} // namespace

QString key(const QString& name) {
    return "NSWindow Frame " + name;
}

QString encode(const QRectF& frame) {
    return QString("%1 %2 %3 %4")
        .arg(qRound(frame.x()))
        .arg(qRound(frame.y()))
        .arg(qRound(frame.width()))
        .arg(qRound(frame.height()));
}

std::optional<QRectF> decode(const QString& text) {
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRectF(values[0], values[1], values[2], values[3]);
}

void save(const QString& name, const QRectF& frame) {
    if (name.isEmpty() || !frame.isValid())
        return;
    auto suite = service<Preferences>().standard();
    const QString text = encode(frame);
    if (suite->string(key(name)) != text)
        suite->set(key(name), text);
}

std::optional<QRectF> saved(const QString& name) {
    const auto text = service<Preferences>().standard()->string(key(name));
    if (!text)
        return std::nullopt;
    const auto frame = decode(*text);
    if (!frame)
        return std::nullopt;
    // A frame left on a screen that is gone would open the window out of reach.
    for (const Screen& screen : service<Screens>().screens()) {
        const QRectF visible = frame->intersected(screen.visibleFrame);
        if (visible.width() >= kMinimumVisible && visible.height() >= kMinimumVisible)
            return frame;
    }
    return std::nullopt;
}

} // namespace orbel::platform::windowframes
