#pragma once

#include "Platform/FileSystem.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace orbel::ambrix {

// Whether copied paths are folders, learnt off the main thread: a path is the user's and can lie
// on a mount that does not answer. What is known is kept for the cards drawn later, within a
// bound. Main thread only; an answer that arrives after the owner is gone is dropped.
class FolderKinds {
public:
    std::optional<bool> known(const QString& path) const {
        const auto found = m_known->find(path);
        return found == m_known->end() ? std::nullopt : std::optional(found->second);
    }

    void learn(const QString& path, std::function<void(bool)> onLearnt) {
        auto answer = std::make_shared<bool>(false);
        platform::service<platform::Scheduler>().background(
            [path, answer] { *answer = platform::service<platform::FileSystem>().isDirectory(path); },
            [known = std::weak_ptr<Known>(m_known), path, answer, onLearnt = std::move(onLearnt)] {
                const auto table = known.lock();
                if (!table)
                    return;
                if (table->size() >= kKeptAnswers)
                    table->clear();
                (*table)[path] = *answer;
                onLearnt(*answer);
            });
    }

private:
    using Known = std::unordered_map<QString, bool>;
    static constexpr std::size_t kKeptAnswers = 4096;
    std::shared_ptr<Known> m_known = std::make_shared<Known>();
};

} // namespace orbel::ambrix
