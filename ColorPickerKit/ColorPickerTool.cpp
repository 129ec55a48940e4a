/*
 * Runs the picker from shortcut, menu, panel or settings page to the clipboard. start() registers
 * the shortcut and posts the sampler's preparation; pick() freezes the screens and opens a sampler
 * over the picture. When the sampler ends, its callback closes it, gives the activation back and
 * delivers the colour, which is added to the history and copied. Callbacks that can arrive late
 * check m_alive before they touch the tool, and stop() drops whatever is still pending.
 */
#include "ColorPickerTool.h"

#include "ColorPickerInfo.h"
#include "ColorPickerModel.h"
#include "ColorPickerPanelView.h"
#include "ColorPickerSettingsView.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/OrbelToast.h"
#include "OrbelCore/SymbolIcons.h"
#include "Platform/CaptureImages.h"
#include "Platform/Log.h"
#include "Platform/Pasteboard.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/SyntheticInput.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace orbel::colorpicker {

namespace {

constexpr char kLogCategory[] = "Conta-gotas";
constexpr double kToastSeconds = 1.6;
// The status menu has closed before the loupe shows.
constexpr platform::Duration kMenuPickDelay{0.2};
constexpr std::size_t kMenuRecentCount = 10;
constexpr int kSwatchSide = 14;
const QString kNoScreen = QStringLiteral("Nenhuma tela disponível para pegar a cor.");

} // namespace

ColorPickerTool::ColorPickerTool(AppContext& context)
    : m_context(context), m_hotKeys(context.hotKeys()), m_pool(context.screenWindows()) {}

ColorPickerTool::~ColorPickerTool() {
    *m_alive = false;
    stop();
    // The model is fetched on first use, so there may be none. Its callback captures this tool and
    // is taken away here.
    if (m_model)
        m_model->onHotKeyChange = nullptr;
}

ToolInfo ColorPickerTool::info() const {
    return toolInfo();
}

ColorPickerModel& ColorPickerTool::model() {
    if (!m_model)
        m_model = &m_context.model<ColorPickerModel>();
    return *m_model;
}

void ColorPickerTool::start() {
    if (m_running)
        return;
    m_running = true;
    // stop() leaves this callback in place; applyHotKey() returns early while the tool is off, so
    // a shortcut set then is just stored and gets registered at the next start.
    model().onHotKeyChange = [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (const auto held = alive.lock(); held && *held)
            applyHotKey();
    };
    applyHotKey();
    // A shortcut recorded on any page switches every key back on: show whether ours was refused.
    m_resumed = m_hotKeys.observeResume([this] { model().setHotKeyFailed(m_hotKeys.isRefused(kHotKeyId)); });
    // Prepared once per tool: a restart skips this. If the tool is stopped before the posted call
    // runs, nothing is prepared and the next start posts it again.
    if (!m_prepared) {
        // Right after the start, not inside it: the sampler is ready before the first pick.
        platform::service<platform::Scheduler>().post([this, alive = std::weak_ptr<bool>(m_alive)] {
            if (const auto held = alive.lock(); held && *held && m_running)
                prepareSampler();
        });
    }
}

void ColorPickerTool::stop() {
    if (!m_running)
        return;
    // Lowered first, so an applyHotKey() or a posted preparation that comes later does nothing.
    m_running = false;
    m_resumed = {};
    m_hotKeys.unregister(kHotKeyId);
    m_delayedPick = platform::Handle();
    // A pick the user has not finished is dropped: nothing is copied once the tool is off.
    m_sampler.reset();
    // Dropping the sampler skips its finish callback, where the activation is otherwise restored,
    // so it has to happen here.
    restoreActiveWindow();
}

void ColorPickerTool::prepareSampler() {
    m_prepared = true;
    // Without the permission the capture is left unprepared, while the windows for the displays
    // are still made ready.
    if (platform::service<platform::Permissions>().screenCaptureAllowed())
        platform::service<platform::ScreenCapture>().prepare();
    m_pool.prepare(platform::capture::displaysOf(platform::service<platform::Screens>()));
}

void ColorPickerTool::applyHotKey() {
    if (!m_running)
        return;
    const bool accepted = m_hotKeys.registerKey(kHotKeyId, model().hotKey(), [this, alive = m_alive] {
        if (*alive)
            pick();
    });
    // Written on success too, which clears the refusal of an earlier shortcut.
    model().setHotKeyFailed(!accepted);
}

void ColorPickerTool::pick() {
    // The screen is another tool's while it shows over it (a capture's overlay): that one goes on.
    if (m_sampler || !m_pool.available())
        return;
    // Read before the freeze: it unmaps our windows for the grab and maps them again, and a
    // window manager may activate one of them (our settings window) as it reappears.
    const auto activeBefore = platform::service<platform::SyntheticInput>().activeWindow();
    auto frozen = platform::service<platform::ScreenCapture>().freeze({});
    // Two failures end here: the freeze itself failed and brings its own message, or it worked but
    // found no display. Both are logged and shown, and no sampler is left behind, so the next pick
    // can start.
    if (!frozen || frozen->displays.empty()) {
        const QString message = frozen ? kNoScreen : frozen.message;
        platform::service<platform::Log>().error(kLogCategory, message);
        m_context.toast().show(message, "exclamationmark.triangle.fill", std::nullopt, kToastSeconds);
        return;
    }
    // Stored only once the freeze has worked, so an abandoned pick leaves nothing for
    // restoreActiveWindow() to act on.
    m_activeBeforePick = activeBefore;
    // The first callback writes the loupe's text in the format chosen at that moment. The second
    // gets no colour when the pick ends without one; the sampler is still closed and the
    // activation restored, and deliver() then does nothing.
    m_sampler = std::make_unique<ColorSampler>(
        frozen->displays, m_pool, [this](const PickedColor& color) { return model().text(color); },
        [this, alive = m_alive](std::optional<PickedColor> color) {
            if (!*alive)
                return;
            m_sampler.reset();
            restoreActiveWindow();
            deliver(color);
        });
    m_sampler->start();
}

void ColorPickerTool::restoreActiveWindow() {
    // Taking the value out makes a second call harmless: stop() after a finished pick finds it
    // empty and activates nothing.
    const auto before = std::exchange(m_activeBeforePick, std::nullopt);
    if (!before)
        return;
    // The sampler held the keyboard and the pointer, so no change of the active window during
    // the pick was the user's.
    auto& input = platform::service<platform::SyntheticInput>();
    if (input.activeWindow() != before)
        input.activate(*before);
}

void ColorPickerTool::deliver(const std::optional<PickedColor>& color) {
    if (!color)
        return;
    // Added to the history first, so the panel and the settings page list the colour whether or
    // not the toast is on.
    model().add(*color);
    copy(*color, model().format());
}

void ColorPickerTool::copy(const PickedColor& color, ColorFormat format) {
    // Uses the format passed in, not the chosen one, because chips and swatches can copy in
    // another.
    const QString text = color.formatted(format, model().lowercaseHex());
    platform::service<platform::Pasteboard>().write({platform::PasteboardItem::text(text)});
    if (model().showToast())
        m_context.toast().show("Copiado " + text, "checkmark.circle.fill", color.toColor(), kToastSeconds);
}

QIcon ColorPickerTool::swatchImage(const PickedColor& color) {
    QIcon icon;
    // One pixmap of 14 pixels and one of 28 with a pixel ratio of 2, so the drawing below uses the
    // same 14 by 14 coordinates for both.
    for (const int scale : {1, 2}) {
        QPixmap pixmap(kSwatchSide * scale, kSwatchSide * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The edge is one unit wide and centred on the path. Moved in by half a unit, it covers 0
        // to 1 and stays inside the pixmap instead of being cut in half.
        path.addRoundedRect(QRectF(0, 0, kSwatchSide, kSwatchSide).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.fillPath(path, color.toColor());
        painter.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.2f), 1));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void ColorPickerTool::appendMenuItems(QMenu* menu) {
    auto* pickItem = new ActionMenuItem(
        "Pegar cor da tela", QString("eyedropper"), "", 0,
        [this, alive = m_alive] {
            if (!*alive)
                return;
            // The handle is kept in m_delayedPick, where stop() replaces it with an empty one.
            m_delayedPick = platform::service<platform::Scheduler>().after(kMenuPickDelay, [this, alive] {
                if (*alive)
                    pick();
            });
        },
        menu);
    if (const auto& combo = model().hotKey())
        pickItem->setToolTip(combo->displayString());
    menu->addAction(pickItem);

    const std::vector<PickedColor>& recent = model().recent();
    if (recent.empty())
        return;
    // Parented to the menu because addMenu() takes no ownership; the submenu is deleted with it.
    auto* submenu = new QMenu("Cores recentes", menu);
    submenu->setIcon(SymbolIcons::icon("swatchpalette"));
    // The list is newest first, so with 16 stored colours the submenu shows the latest ten.
    for (std::size_t i = 0; i < std::min(recent.size(), kMenuRecentCount); ++i) {
        // Copied, since the history may change between building the menu and the click. The
        // entry's text is fixed now, while the click reads the format chosen at that time.
        const PickedColor color = recent[i];
        auto* item = new ActionMenuItem(
            model().text(color), std::nullopt, "", 0,
            [this, alive = m_alive, color] {
                if (*alive)
                    copy(color, model().format());
            },
            submenu);
        item->setIcon(swatchImage(color));
        submenu->addAction(item);
    }
    menu->addMenu(submenu);
}

// The view has no parent yet, so the caller must place or delete it. It keeps a reference to this
// tool and must not outlive it.
QWidget* ColorPickerTool::makeMenuPanel(PanelDismiss dismiss) {
    return new ColorPickerPanelView(*this, std::move(dismiss));
}

QWidget* ColorPickerTool::makeSettingsView() {
    return new ColorPickerSettingsView(*this, m_context.hotKeys());
}

} // namespace orbel::colorpicker
