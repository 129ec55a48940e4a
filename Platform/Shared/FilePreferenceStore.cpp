#include "FilePreferenceStore.h"

#include "../PropertyList.h"
#include "DiskFileSystem.h"
#include "SafeFiles.h"

namespace orbel::platform {

FilePreferenceStore::FilePreferenceStore(QString path, LogFn log)
    : m_path(std::move(path)), m_log(std::move(log)) {}

QVariantMap FilePreferenceStore::load() {
    // A FIFO, a device, a link or a file no settings reach is set aside like an unreadable one:
    // read as it stands, it would stop the start or fill the memory.
    const FileRead read = readRegularFile(m_path, kMaxPreferencesFileBytes, FileSystem::Links::refuse);
    if (read.status == FileRead::Status::missing)
        return {};
    if (read.ok()) {
        if (auto values = PropertyList::decodeDictionary(read.contents))
            return *values;
    }

    // Keep the damaged file for the user; a later save must not destroy it.
    const QString aside = platform::setAside(m_path, QStringLiteral(".corrupt"));
    m_keepBadFile = aside.isEmpty();
    m_setAside = aside;
    const QString reason = read.ok() ? QStringLiteral("preferências ilegíveis")
                                     : "preferências ilegíveis (" + read.problem + ")";
    m_log(QString("%1 em %2; %3")
              .arg(reason, m_path,
                   !aside.isEmpty() ? "guardadas em " + aside : "não foi possível guardá-las à parte"));
    return {};
}

bool FilePreferenceStore::save(const QVariantMap& values) {
    if (m_keepBadFile) {
        // The unreadable file could not be moved aside: changes stay in memory for this run.
        return false;
    }
    const auto bytes = PropertyList::encode(values);
    Result result = bytes ? writeFileAtomically(m_path, *bytes) : Result::failure("codificação");
    if (!result.ok && !m_loggedWriteFailure) {
        m_loggedWriteFailure = true;
        m_log(QString("não foi possível gravar %1 (%2)").arg(m_path, result.message));
    }
    if (result.ok)
        m_loggedWriteFailure = false;
    return result.ok;
}

} // namespace orbel::platform
