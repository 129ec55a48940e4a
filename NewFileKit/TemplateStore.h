#pragma once

#include "FileTemplate.h"

#include "Platform/Result.h"

#include <QIcon>
#include <QObject>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::newfile {

// The template folder "Modelos": every visible file or folder in it (or link to one) is a template. Lists
// them in display order, copies one under a free "sem título" name, and writes the factory templates once.
class TemplateStore : public QObject {
    Q_OBJECT
public:
    // Creates the folder when it is missing; a failure leaves the listing empty.
    TemplateStore(std::shared_ptr<platform::PreferenceSuite> defaults, QString folder);
    // Stops the copies under way.
    ~TemplateStore() override;

    const std::vector<FileTemplate>& templates() const { return m_templates; }
    const QString& folder() const { return m_folder; }

    // Reads the folder again, writing the factory templates first if that was never done.
    void reload();
    // Copies the template's content into a new item of `destination` under the lowest free name,
    // off the main thread; `done` gets the new item's path, or the copy's failure, on the main
    // thread. The store may be gone by then.
    struct Made {
        platform::Result result;
        QString path;
    };
    void instantiate(const FileTemplate& file, const QString& destination, std::function<void(Made)> done);
    // Ends the copies under way at once: each leaves nothing behind and is done with a failure of
    // code ECANCELED. Later copies run as usual.
    void stopCopies();
    // Writes each factory template that is missing; templates already there, edited or not, stay.
    void restoreFactory();
    // The icon of the template's kind of file, kept by file name while the store lives.
    QIcon icon(const FileTemplate& file);

    // The name the n-th copy of the template takes (1 for the first).
    static QString candidateName(const FileTemplate& file, int n);

signals:
    void templatesChanged();

private:
    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    QString m_folder;
    std::vector<FileTemplate> m_templates;
    std::map<QString, QIcon> m_icons;
    // Shared with the copies under way, which look at it as they go.
    std::shared_ptr<std::atomic<bool>> m_stopCopies = std::make_shared<std::atomic<bool>>(false);
};

} // namespace orbel::newfile
