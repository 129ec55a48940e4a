#pragma once

#include "../FileManager.h"

#include <optional>

#include <vector>

namespace orbel::platform::sim {

// Records every reveal and every file opened.
class SimFileManager : public FileManager {
public:
    void revealAndSelect(const QStringList& paths) override { reveals.push_back(paths); }
    void open(const QString& path) override { opened.push_back(path); }
    // Answers at once with `frontFolderAnswer`.
    void frontFolder(std::function<void(std::optional<QString>)> answer) override {
        ++frontFolderQuestions;
        answer(frontFolderAnswer);
    }

    std::vector<QStringList> reveals;
    QStringList opened;
    bool menuExtensionAvailable() const override { return extensionAvailable; }
    bool isMenuExtensionEnabled() const override { return extensionEnabled; }
    Result setMenuExtensionEnabled(bool enabled) override {
        ++extensionSwitches;
        extensionEnabled = enabled;
        return Result::success();
    }

    std::optional<QString> frontFolderAnswer;
    bool extensionAvailable = true;
    bool extensionEnabled = false;
    int extensionSwitches = 0;
    int frontFolderQuestions = 0;
};

} // namespace orbel::platform::sim
