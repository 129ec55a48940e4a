#pragma once

#include "BrowserTarget.h"
#include "Platform/Handle.h"

#include <QPointer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace orbel {
class OrbelToast;
}

namespace orbel::browser {

class ProfileCache;
class PromptWindow;
class TargetCell;

// The small dark prompt at the pointer that asks which target a link opens in. Each shown link
// gets exactly one answer (a target, or none when dismissed); a link that arrives while one is
// on screen waits its turn. Main thread only.
class BrowserPrompt {
public:
    using Choose = std::function<void(const std::optional<BrowserTarget>& target)>;

    BrowserPrompt(ProfileCache& profiles, OrbelToast& toast);
    ~BrowserPrompt();
    BrowserPrompt(const BrowserPrompt&) = delete;
    BrowserPrompt& operator=(const BrowserPrompt&) = delete;

    // `targets` is never empty.
    void show(const QUrl& link, std::vector<BrowserTarget> targets, std::optional<QString> source,
              Choose choose);
    // Removes the prompt without an answer; gives back the links that were still waiting.
    std::vector<QUrl> close();

    // What is on screen, for whoever looks at it.
    PromptWindow* window() const { return m_window; }
    int selection() const { return m_selection; }
    std::size_t waiting() const { return m_queue.size(); }
    const std::vector<TargetCell*>& cells() const { return m_cells; }
    std::optional<QUrl> link() const;

private:
    struct Request {
        QUrl link;
        std::vector<BrowserTarget> targets;
        std::optional<QString> source;
        Choose choose;
    };

    void present(Request request);
    void deliver(const std::optional<BrowserTarget>& target);
    bool handleKey(QKeyEvent* event);
    void select(int index);
    void copyLink();
    // Stops listening to the window, which stays on screen.
    void detach();
    void dismantle();
    PromptWindow* makeWindow();

    ProfileCache& m_profiles;
    OrbelToast& m_toast;
    QPointer<PromptWindow> m_window;
    std::vector<TargetCell*> m_cells;
    std::optional<Request> m_current;
    std::deque<Request> m_queue;
    int m_selection = 0;
    platform::Handle m_clickElsewhere;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::browser
