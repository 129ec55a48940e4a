/*
 * Turns preference domains into files under one folder: stores of its own that can be opened, and
 * files of other programs that are only read. Each of these paths checks the names and then the
 * folder before it touches the file, and reports refusal as a null store or an empty optional.
 */
#include "LinuxPreferences.h"

#include "../PropertyList.h"
#include "../Shared/FilePreferenceStore.h"
#include "../Shared/SafeFiles.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orbel::platform::linuxbackend {

namespace {

// Domain names become file names; anything that could leave the folder is refused.
bool isSafeDomainName(const QString& name) {
    // The first character must be a letter or digit, so an empty name or a leading dot fails, and
    // a slash is not in the set. "com.example" passes; "a/b" and "a..b" do not.
    static const QRegularExpression allowed("^[A-Za-z0-9][A-Za-z0-9._-]*$");
    return allowed.match(name).hasMatch() && !name.contains("..");
}

} // namespace

LinuxPreferences::LinuxPreferences(QString standardSuiteName, QString folder, std::shared_ptr<Log> log)
    : Preferences(std::move(standardSuiteName)), m_folder(std::move(folder)), m_log(std::move(log)) {}

QString LinuxPreferences::pathForDomain(const QString& name) const {
    // Joins without checking; openStore tests the name before it calls this.
    return m_folder + "/" + name + ".plist";
}

std::unique_ptr<PreferenceStore> LinuxPreferences::openStore(const QString& name) {
    // The folder is ours: a link standing in its place is set aside, never written through.
    if (!isSafeDomainName(name) || !makeOwnDirectories(QFileInfo(m_folder).path(), m_folder)) {
        m_log->error(kProductCategory, QString("não foi possível abrir as preferências \"%1\"").arg(name));
        return nullptr;
    }
    // The callback holds its own reference to the log, so it does not depend on this object
    // staying alive.
    return std::make_unique<FilePreferenceStore>(pathForDomain(name), [log = m_log](const QString& message) {
        log->error(kProductCategory, message);
    });
}

std::optional<QVariantMap> LinuxPreferences::readForeignDomain(const QString& name) {
    if (!isSafeDomainName(name) || !isOwnFolder(QFileInfo(m_folder).path(), m_folder + "/foreign"))
        return std::nullopt;
    const FileRead read = readRegularFile(m_folder + "/foreign/" + name + ".plist", kMaxPreferencesFileBytes,
                                          FileSystem::Links::refuse);
    if (!read.ok())
        return std::nullopt;
    return PropertyList::decodeDictionary(read.contents);
}

std::optional<QByteArray> LinuxPreferences::readForeignFile(const QString& domain, const QString& fileName) {
    // Both names become path components, so both are checked. The file name is used as given, with
    // no ".plist" added.
    if (!isSafeDomainName(domain) || !isSafeDomainName(fileName) ||
        !isOwnFolder(QFileInfo(m_folder).path(), m_folder + "/foreign/" + domain))
        return std::nullopt;
    FileRead read = readRegularFile(m_folder + "/foreign/" + domain + "/" + fileName,
                                    kMaxPreferencesFileBytes, FileSystem::Links::refuse);
    if (!read.ok())
        return std::nullopt;
    // A member of a local is not moved implicitly; without std::move the bytes would be copied.
    return std::move(read.contents);
}

} // namespace orbel::platform::linuxbackend
