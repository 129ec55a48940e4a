// The new-file tool's side of the file-manager extension's protocol: a create request as any
// process on the session bus may post it, and the template list the tool publishes, whose names
// come from files in the user's template folder.
#include "FuzzTarget.h"

#include "NewFileKit/FileTemplate.h"
#include "NewFileKit/FinderMenuBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace newfile = orbel::newfile;
using Bridge = newfile::FinderMenuBridge;

namespace {

// A decoded request, written the way the extension writes it, decodes to the same request.
void checkCreateRequest(const QString& text) {
    const auto request = Bridge::decodeCreateRequest(text);
    if (!request)
        return;
    const QJsonObject written{{"template", request->templateId}, {"folder", request->folder}};
    const auto again = Bridge::decodeCreateRequest(QString::fromUtf8(QJsonDocument(written).toJson()));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->templateId == request->templateId && again->folder == request->folder);
}

// Each line is the name of an item in the template folder, a folder when it ends in "/": the
// published list reads back as JSON with every item's id, name and extension, in the order given.
void checkTemplateList(const QString& text) {
    std::vector<newfile::FileTemplate> templates;
    for (QString name : text.split('\n', Qt::SkipEmptyParts)) {
        const bool isFolder = name.endsWith('/');
        if (isFolder)
            name.chop(1);
        if (name.isEmpty() || name.contains('/'))
            continue;
        newfile::FileTemplate file{"/modelos/" + name, isFolder};
        FUZZ_CHECK(file.id() == name);
        FUZZ_CHECK(!newfile::displayOrderLess(name, name));
        if (!file.isFolder && !file.fileExtension().isEmpty())
            FUZZ_CHECK(file.displayName() + "." + file.fileExtension() == name);
        templates.push_back(file);
    }
    const QJsonDocument list = QJsonDocument::fromJson(Bridge::encodeTemplates(templates).toUtf8());
    FUZZ_CHECK(list.isArray());
    const QJsonArray items = list.array();
    FUZZ_CHECK(std::size_t(items.size()) == templates.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items[i].toObject();
        const newfile::FileTemplate& file = templates[std::size_t(i)];
        FUZZ_CHECK(item["id"].toString() == file.id());
        FUZZ_CHECK(item["name"].toString() == file.displayName());
        FUZZ_CHECK(item["ext"].toString() == file.fileExtension());
        FUZZ_CHECK(item["folder"].toBool() == file.isFolder);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(orbel::fuzz::bytesOf(data, size));
    checkCreateRequest(text);
    checkTemplateList(text);
    return 0;
}
