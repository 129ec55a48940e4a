/*
 * Keeps the login item's registration as a status in memory; registering and unregistering share
 * one private step that can be made to fail once.
 */
#pragma once

#include "../LoginItem.h"

#include <optional>

namespace orbel::platform::sim {

class SimLoginItem : public LoginItem {
public:
    Status status() const override { return state; }
    Result registerItem() override { return change(Status::enabled); }
    Result unregisterItem() override { return change(Status::notRegistered); }
    bool openSystemSettings() override {
        ++settingsOpened;
        return true;
    }

    Status state = Status::notRegistered;
    // The error the next register or unregister fails with.
    std::optional<Result> nextError;
    int settingsOpened = 0;

private:
    Result change(Status next) {
        if (nextError) {
            // Copied before the reset, so one error fails one call: the status stays as it was,
            // and the next call succeeds unless a new error is set.
            Result error = *nextError;
            nextError.reset();
            return error;
        }
        state = next;
        return Result::success();
    }
};

} // namespace orbel::platform::sim
