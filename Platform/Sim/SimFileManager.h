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
    std::optional<QString> frontFolderAnswer;
    int frontFolderQuestions = 0;
};

} // namespace orbel::platform::sim
