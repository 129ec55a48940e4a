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
        if (folderAnswers.empty())
            return std::nullopt;
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    // Hooks: the next answers, in order (the user cancels once they run out), and what was asked.
    std::deque<std::optional<QString>> folderAnswers;
    std::vector<FolderRequest> folderRequests;
};

} // namespace orbel::platform::sim
