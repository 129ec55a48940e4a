#pragma once

#include "Platform/Handle.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace orbel {

// A short confirmation or warning in a small translucent bar near the bottom of the screen the
// pointer is on. It never takes focus nor catches clicks; a new message replaces the one showing.
class OrbelToast {
public:
    OrbelToast() = default;
    ~OrbelToast();
    OrbelToast(const OrbelToast&) = delete;
    OrbelToast& operator=(const OrbelToast&) = delete;

    // With a swatch colour the symbol is not shown. Main thread only.
    void show(const QString& message, const QString& symbol, const std::optional<QColor>& swatch,
              double duration);

private:
    void fadeOut(std::uint64_t generation);

    // One window, made at the first toast and reused.
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_content;
    platform::Handle m_hideWork;
    // Counts toasts, so that a fade-out can tell whether a newer toast has taken the window.
    std::uint64_t m_generation = 0;
    // Fade-out completions check it, so none reaches a toast presenter that is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel
