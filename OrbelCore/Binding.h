#pragma once

#include <functional>

namespace orbel {

// A two-way connection to one value of a model: a control reads it with `get` and writes the
// user's changes straight back with `set`.
template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

} // namespace orbel
