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
    bool claimSingleInstance(const QStringList& urls) override {
        if (!anotherInstanceRuns)
            return true;
        forwarded.append(urls.isEmpty() ? QStringList{"reopen"} : urls);
        return false;
    }
    void terminate() override { ++terminations; }
    void releaseFreedMemory() override { ++memoryReleases; }

    // What the desktop or a second launch would deliver.
    void openURLs(const QList<QUrl>& urls, std::optional<qint64> senderPid = std::nullopt) {
        if (onOpenURLs)
            onOpenURLs(urls, senderPid);
    }
    void reopen() {
        if (onReopen)
            onReopen();
    }

    // A program starts as an accessory.
    ActivationPolicy policy = ActivationPolicy::accessory;
    int policyChanges = 0;
    int activations = 0;
    bool active = false;
    bool refuseActivation = false;
    bool anotherInstanceRuns = false;
    // What this process handed to the other instance ("reopen" for a reopen request).
    QStringList forwarded;
    int terminations = 0;
    int memoryReleases = 0;
};

} // namespace orbel::platform::sim
