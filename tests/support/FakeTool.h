/*
 * Lets a test steer and observe whatever drives a ToolModule. The test sets public fields, the
 * overrides read them when called and leave traces in counters, a flag and a list of times. The
 * dismiss callback travels the other way: the panel's caller hands it in and the test can invoke
 * it later.
 */
#pragma once

#include "OrbelCore/ToolModule.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <functional>
#include <vector>

namespace orbel::test {

// A tool whose surfaces the test controls: a block of a fixed height, menu items, counters.
class FakeTool : public ToolModule {
public:
    explicit FakeTool(QString id, QStringList replaces = {}, bool byDefault = true)
        : m_info{.id = id,
                 .name = "Ferramenta " + id,
                 .tagline = "t",
                 .symbol = "globe",
                 .tint = SystemColor::blue,
                 .replacesBundleIDs = std::move(replaces),
                 .legacyDefaultsDomain = std::nullopt,
                 .legacyDataFolder = std::nullopt,
                 .enabledByDefault = byDefault} {}

    ToolInfo info() const override { return m_info; }
    bool isRunning() const override { return running; }
    void start() override {
        // A repeated start while running changes nothing, so start, start, stop, start leaves
        // starts at 2.
        if (!running) {
            running = true;
            ++starts;
        }
    }
    // Counts every call, so a caller that stops twice is caught.
    void stop() override {
        running = false;
        ++stops;
    }
    void appendMenuItems(QMenu* menu) override {
        for (const QString& title : menuItems)
            menu->addAction(title);
    }
    QWidget* makeMenuPanel(PanelDismiss dismissFn) override {
        // Stored and counted before the height is looked at, so a request that yields no panel
        // still shows in panelsMade and replaces the callback.
        dismiss = std::move(dismissFn);
        ++panelsMade;
        if (blockHeight <= 0)
            return nullptr;
        // Created without a parent, so the caller has to take ownership.
        auto* block = new QWidget;
        block->setFixedHeight(blockHeight);
        return block;
    }
    QWidget* makeSettingsView() override {
        ++pagesMade;
        return new QLabel(m_info.name);
    }
    void replacedAppDidQuit() override {
        quitTimes.push_back(platform::service<platform::Scheduler>().uptime());
    }

    ToolInfo m_info;
    bool running = false;
    int starts = 0;
    int stops = 0;
    int panelsMade = 0;
    int pagesMade = 0;
    // When each replacedAppDidQuit() came, on the scheduler's clock.
    std::vector<double> quitTimes;
    int blockHeight = 40;
    QStringList menuItems;
    PanelDismiss dismiss;
};

} // namespace orbel::test
