#pragma once

#include "../TextCaret.h"

#include <vector>

namespace orbel::platform::sim {

// Answers the caret a test set, for any program; records the programs asked about.
class SimTextCaret : public TextCaret {
public:
    std::optional<QRectF> caretRect(qint64 pid, std::chrono::milliseconds) override {
        askedPids.push_back(pid);
        return caret;
    }

    std::optional<QRectF> caret;
    std::vector<qint64> askedPids;
};

} // namespace orbel::platform::sim
