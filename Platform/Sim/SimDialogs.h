/*
 * Stands in for the user at file dialogs and alerts: each chooser records its request, then takes
 * the front of its own answer queue and returns without waiting. The three queues are independent,
 * so answers are ordered within one kind of dialog but not between kinds.
 */
#pragma once

#include "../Dialogs.h"

#include <deque>
#include <vector>

namespace orbel::platform::sim {

// Dialogs answered from a script; every request is kept.
class SimDialogs : public Dialogs {
public:
    std::optional<QString> chooseFolder(const FolderRequest& request) override {
        folderRequests.push_back(request);
        return next(folderAnswers);
    }

    std::optional<QString> chooseFileToOpen(const OpenFileRequest& request) override {
        openRequests.push_back(request);
        return next(openAnswers);
    }
    std::optional<QString> chooseSaveFile(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        return next(saveAnswers);
    }

    void alert(const QString& message, const QString& detail) override {
        alerts.push_back({message, detail});
    }

    // Hooks: the next answers, in order (the user cancels once they run out), and what was asked.
    std::deque<std::optional<QString>> folderAnswers;
    std::vector<FolderRequest> folderRequests;
    std::deque<std::optional<QString>> openAnswers;
    std::vector<OpenFileRequest> openRequests;
    std::deque<std::optional<QString>> saveAnswers;
    std::vector<SaveFileRequest> saveRequests;
    struct Alert {
        QString message;
        QString detail;
    };
    std::vector<Alert> alerts;

private:
    // A queued nullopt and an empty queue both read as a cancel, but only the former uses up an
    // entry: with {nullopt, "/a"} the first call cancels and the second gives "/a".
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace orbel::platform::sim
