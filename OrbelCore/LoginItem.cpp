/*
 * Forwards login item requests to the platform service and keeps no state: the service is fetched
 * and its status asked at each call, so an answer is not remembered between calls.
 */
#include "LoginItem.h"

#include "Platform/LoginItem.h"
#include "Platform/Services.h"

namespace orbel {

namespace {
platform::LoginItem& item() {
    return platform::service<platform::LoginItem>();
}
} // namespace

bool LoginItem::isEnabled() {
    return item().status() == platform::LoginItem::Status::enabled;
}

bool LoginItem::requiresApproval() {
    return item().status() == platform::LoginItem::Status::requiresApproval;
}

platform::Result LoginItem::set(bool enabled) {
    return enabled ? item().registerItem() : item().unregisterItem();
}

void LoginItem::openSystemSettings() {
    item().openSystemSettings();
}

} // namespace orbel
