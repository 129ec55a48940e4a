#pragma once

#include "../Log.h"
#include "../SymbolImages.h"

#include <QSet>

#include <memory>

namespace orbel::platform {

// Symbols drawn from the bootstrap-icons SVGs in one folder, through one table of names.
class BootstrapSymbolImages : public SymbolImages {
public:
    // Where Debian's bootstrap-icons package puts the SVGs.
    static constexpr auto kInstalledFolder = "/usr/share/bootstrap-icons/svg";

    BootstrapSymbolImages(QString folder, std::shared_ptr<Log> log);

    std::optional<QString> svgPath(const QString& symbol) override;

    void setFolder(QString folder) { m_folder = std::move(folder); }

private:
    QString m_folder;
    std::shared_ptr<Log> m_log;
    QSet<QString> m_reported;
};

} // namespace orbel::platform
