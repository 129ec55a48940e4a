#include "FilePreferenceStore.h"

#include "../PropertyList.h"
#include "DiskFileSystem.h"

#include <QFile>
#include <QFileInfo>

namespace orbel::platform {

FilePreferenceStore::FilePreferenceStore(QString path, LogFn log)
    : m_path(std::move(path)), m_log(std::move(log)) {}

QVariantMap FilePreferenceStore::load() {
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        m_log(QString("não foi possível ler %1 (%2)").arg(m_path, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (auto values = PropertyList::decodeDictionary(bytes))
        return *values;

    // Keep the damaged file for the user; a later save must not destroy it.
    QString aside = m_path + ".corrupt";
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = QString("%1.corrupt-%2").arg(m_path).arg(n);
    const bool moved = QFile::rename(m_path, aside);
    m_keepBadFile = !moved;
    m_setAside = moved ? aside : QString();
    m_log(QString("preferências ilegíveis em %1; %2")
              .arg(m_path, moved ? "guardadas em " + aside : "não foi possível guardá-las à parte"));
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
