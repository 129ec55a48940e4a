#pragma once

#include "../Log.h"

#include <QStringList>

#include <vector>

namespace orbel::platform::sim {

// Keeps every message for the tests: as written, and as the real log would print it.
class SimLog : public Log {
public:
    struct Entry {
        LogLevel level;
        QString category;
        QString message;
    };

    void write(LogLevel level, const QString& category, const QString& message) override {
        entries.push_back({level, category, message});
        lines.append(line(category, message));
    }
    bool contains(const QString& fragment) const {
        for (const QString& line : lines) {
            if (line.contains(fragment))
                return true;
        }
        return false;
    }

    std::vector<Entry> entries;
    QStringList lines;
};

} // namespace orbel::platform::sim
