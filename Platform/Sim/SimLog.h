#pragma once

#include "../Log.h"

#include <QStringList>

namespace orbel::platform::sim {

class SimLog : public Log {
public:
    void log(const QString& line) override { lines.append(line); }
    bool contains(const QString& fragment) const {
        for (const QString& line : lines) {
            if (line.contains(fragment))
                return true;
        }
        return false;
    }

    QStringList lines;
};

} // namespace orbel::platform::sim
