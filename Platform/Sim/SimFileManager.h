#pragma once

#include "../FileManager.h"

#include <vector>

namespace orbel::platform::sim {

// Records every reveal.
class SimFileManager : public FileManager {
public:
    void revealAndSelect(const QStringList& paths) override { reveals.push_back(paths); }

    std::vector<QStringList> reveals;
};

} // namespace orbel::platform::sim
