#include "PasteboardTargets.h"

#include <array>

namespace orbel::platform::linuxbackend::PasteboardTargets {

namespace {

// KDE's password managers put "secret" under this target beside what they copy.
const QString kPasswordHint = QStringLiteral("x-kde-passwordManagerHint");
const QString kLatin1Text = QStringLiteral("STRING");

// UTF-8 text, best first.
const std::array<QString, 3> kUtf8TextTargets{QString(kEarlyTextTarget), "text/plain;charset=utf-8", "text/plain"};

struct MimeName {
    const char* mime;
    const char* type;
};
constexpr std::array<MimeName, 9> kMimeNames{{
    {"text/uri-list", PasteboardType::fileURL},
    {"image/png", PasteboardType::png},
    {"image/tiff", PasteboardType::tiff},
    {"image/jpeg", PasteboardType::jpeg},
    {"image/heic", PasteboardType::heic},
    {"image/gif", PasteboardType::gif},
    {"text/rtf", PasteboardType::rtf},
    {"application/rtf", PasteboardType::rtf},
    {"text/html", PasteboardType::html},
}};

std::optional<QString> typeForMime(const QString& mime) {
    for (const MimeName& name : kMimeNames) {
        if (mime == QLatin1String(name.mime))
            return QString(name.type);
    }
    return std::nullopt;
}

std::optional<QString> mimeForType(const QString& type) {
    for (const MimeName& name : kMimeNames) {
        if (type == QLatin1String(name.type))
            return QString(name.mime);
    }
    return std::nullopt;
}

bool isUtf8Text(const QString& target) {
    return std::find(kUtf8TextTargets.begin(), kUtf8TextTargets.end(), target) != kUtf8TextTargets.end();
}

// Content and markers, apart from the text.
bool isWanted(const QString& target) {
    if (target == kPasswordHint || typeForMime(target))
        return true;
    // Other image formats are conversions the owner makes on request, each as large as the image.
    if (target.startsWith("image/"))
        return false;
    // MIME types are content; bare X names (TARGETS, MULTIPLE, TIMESTAMP, SAVE_TARGETS, TEXT,
    // COMPOUND_TEXT, toolkit-private targets) are the protocol's or duplicates.
    return target.contains('/') && !target.startsWith("text/plain");
}

} // namespace

QStringList wantedTargets(const QStringList& offered) {
    // UTF-8 text by its best name, else Latin-1 text.
    std::optional<QString> text;
    for (const QString& name : kUtf8TextTargets) {
        if (!text && offered.contains(name))
            text = name;
    }
    if (!text && offered.contains(kLatin1Text))
        text = kLatin1Text;
    QStringList wanted;
    for (const QString& target : offered) {
        if (target == text || isWanted(target))
            wanted << target;
    }
    wanted.removeDuplicates();
    return wanted;
}

PasteboardItem itemFrom(const TargetData& targets) {
    PasteboardItem item;
    std::optional<QByteArray> text;
    std::optional<QByteArray> latin1Text;
    for (const auto& [target, data] : targets) {
        if (isUtf8Text(target)) {
            if (!text)
                text = data;
            continue;
        }
        if (target == kLatin1Text) {
            latin1Text = QString::fromLatin1(data).toUtf8();
            continue;
        }
        if (target == kPasswordHint) {
            // Only the hint's "secret" marks a password; its other values mean nothing here.
            item.representations.append(
                {data.trimmed() == "secret" ? QString(PasteboardType::concealed) : target, data});
            continue;
        }
        item.representations.append({typeForMime(target).value_or(target), data});
    }
    if (!text)
        text = latin1Text;
    if (text)
        item.representations.prepend({PasteboardType::plainText, *text});
    return item;
}

TargetData targetsFor(const PasteboardItem& item) {
    TargetData targets;
    for (const auto& [type, data] : item.representations) {
        if (type == QLatin1String(PasteboardType::plainText)) {
            // Qt offers UTF8_STRING, STRING and TEXT for text/plain; GTK asks for the charset form.
            targets.append({"text/plain", data});
            targets.append({"text/plain;charset=utf-8", data});
        } else if (type == QLatin1String(PasteboardType::concealed)) {
            targets.append({kPasswordHint, "secret"});
        } else if (const auto mime = mimeForType(type)) {
            targets.append({*mime, data});
        } else if (type.contains('/') || type == kPasswordHint) {
            targets.append({type, data});
        }
        // Markers with no X11 counterpart (transient, auto-generated) are not offered.
    }
    return targets;
}

} // namespace orbel::platform::linuxbackend::PasteboardTargets
