/*
 * Keeps reveals and opened paths in call order, holds the menu extension's state as a plain flag,
 * and answers front folder questions at once or on demand. A question is counted when asked, even
 * while its answer is held back.
 */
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
    // Answers at once with `frontFolderAnswer`, or, while `holdFrontFolderAnswers` is set, when
    // the test calls answerFrontFolderQuestions() (a file manager slow to answer).
    void frontFolder(std::function<void(std::optional<QString>)> answer) override {
        ++frontFolderQuestions;
        if (holdFrontFolderAnswers)
            m_heldAnswers.push_back(std::move(answer));
        else
            answer(frontFolderAnswer);
    }
    // Held questions get the value frontFolderAnswer has now, not the one it had when they were
    // asked.
    void answerFrontFolderQuestions() {
        // Taken out first, so a callback that asks again while answers are held joins the next
        // round instead of growing the vector being walked.
        auto held = std::move(m_heldAnswers);
        m_heldAnswers.clear();
        for (auto& answer : held)
            answer(frontFolderAnswer);
    }

    std::vector<QStringList> reveals;
    QStringList opened;
    bool menuExtensionAvailable() const override { return extensionAvailable; }
    bool isMenuExtensionEnabled() const override { return extensionEnabled; }
    // Counts calls, including those that leave the value as it was.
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
    bool holdFrontFolderAnswers = false;

private:
    std::vector<std::function<void(std::optional<QString>)>> m_heldAnswers;
};

} // namespace orbel::platform::sim
