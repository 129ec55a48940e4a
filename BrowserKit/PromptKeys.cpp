#include "PromptKeys.h"

#include "Platform/KeyCodes.h"
#include "Platform/YUpRect.h"

#include <algorithm>

namespace orbel::browser {

namespace {
namespace key = platform::KeyCode;
constexpr double kPromptMargin = 8;

// The keypad's digit keys type their digit whatever the lock state; X gives them none without
// NumLock, so the layout's plain character does not tell them.
std::optional<int> keypadDigit(std::uint16_t keyCode) {
    static constexpr std::uint16_t kKeypadDigits[] = {82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    const auto it = std::ranges::find(kKeypadDigits, keyCode);
    if (it == std::end(kKeypadDigits))
        return std::nullopt;
    return int(it - std::begin(kKeypadDigits));
}
} // namespace

PromptKey PromptKey::handle(const platform::KeyEvent& event, const std::optional<QString>& plain, int count,
                            int index) {
    // Shift makes it a capital C, which is not the copy key; every other Command key goes on below.
    const auto modifiers = platform::inAppModifiers(event.modifiers);
    const bool command = (modifiers & platform::ModifierFlag::command) != 0;
    const bool shift = (modifiers & platform::ModifierFlag::shift) != 0;
    if (command && !shift && plain == QStringLiteral("c"))
        return {Effect::copied, index};
    switch (event.keyCode) {
    case key::returnKey:
    case key::space:
    case key::keypadEnter:
        return {Effect::chosen, index >= 0 && index < count ? index : 0};
    case key::tab:
    case key::rightArrow:
    case key::downArrow:
        return {Effect::moved, (index + 1) % count};
    case key::leftArrow:
    case key::upArrow:
        return {Effect::moved, (index - 1 + count) % count};
    default:
        break;
    }
    bool isNumber = false;
    int number = plain ? plain->toInt(&isNumber) : 0;
    if (const auto digit = keypadDigit(event.keyCode)) {
        isNumber = true;
        number = *digit;
    }
    if (isNumber && number >= 1 && number <= count)
        return {Effect::chosen, number - 1};
    return {Effect::ignored, index};
}

QPointF promptOrigin(const QPointF& pointer, const QSizeF& size, const std::optional<QRectF>& visibleFrame) {
    const QRectF area = visibleFrame.value_or(QRectF(QPointF(0, 0), size));
    double x = pointer.x() - size.width() / 2;
    double y = pointer.y() - size.height() / 2;
    x = std::min(std::max(x, platform::minX(area) + kPromptMargin),
                 platform::maxX(area) - size.width() - kPromptMargin);
    y = std::min(std::max(y, platform::minY(area) + kPromptMargin),
                 platform::maxY(area) - size.height() - kPromptMargin);
    return {x, y};
}

} // namespace orbel::browser
