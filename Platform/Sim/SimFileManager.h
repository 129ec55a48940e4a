#pragma once

#include "../FileManager.h"

#include <vector>

namespace orbel::platform::sim {

// Records every reveal and every file opened.
class SimFileManager : public FileManager {
public:
    void revealAndSelect(const QStringList& paths) override { reveals.push_back(paths); }
    void open(const QString& path) override { opened.push_back(path); }

    std::vector<QStringList> reveals;
    QStringList opened;
};

} // namespace orbel::platform::sim
