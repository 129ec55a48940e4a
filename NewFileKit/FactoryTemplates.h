#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace orbel::newfile {

struct FactoryTemplate {
    QString fileName;
    QByteArray content;
};

// The templates the tool ships, in the order they are written into a new template folder.
const std::vector<FactoryTemplate>& factoryTemplates();

} // namespace orbel::newfile
