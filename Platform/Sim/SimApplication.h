#pragma once

#include "../Application.h"

namespace orbel::platform::sim {

// Records the activation policy and every activation request.
class SimApplication : public Application {
public:
    ActivationPolicy activationPolicy() const override { return policy; }
    void setActivationPolicy(ActivationPolicy next) override {
        policy = next;
        ++policyChanges;
    }
    bool activateSelf() override {
        ++activations;
        if (refuseActivation)
            return false;
        active = true;
        return true;
    }
    bool isActive() const override { return active; }

    // A program starts as an accessory.
    ActivationPolicy policy = ActivationPolicy::accessory;
    int policyChanges = 0;
    int activations = 0;
    bool active = false;
    bool refuseActivation = false;
};

} // namespace orbel::platform::sim
