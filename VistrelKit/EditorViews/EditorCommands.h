#pragma once

#include <functional>

namespace orbel::vistrel {

// What the editor view's buttons ask of its window.
struct EditorCommands {
    std::function<void()> copy;
    std::function<void()> saveToFolder;
    std::function<void()> saveAs;
    std::function<void()> copyText;
};

} // namespace orbel::vistrel
