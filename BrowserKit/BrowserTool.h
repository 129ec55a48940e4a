#pragma once

#include "BrowserModel.h"
#include "OrbelCore/ToolModule.h"
#include "OrbelCore/URLRouting.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace orbel {
class OrbelToast;
}

namespace orbel::browser {

class BrowserPrompt;
class ProfileCache;

// The link router: while it runs every link handed to the program is routed here, opened in the
// browser or profile the model decides, offered in the choice prompt, or sent to the fallback
// browser. It also makes the program the desktop's default browser and gives the role back.
class BrowserTool : public QObject, public ToolModule {
    Q_OBJECT
public:
    explicit BrowserTool(AppContext& context);
    ~BrowserTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;

    BrowserModel& model() { return m_model; }
    ProfileCache& profiles() { return m_profiles; }
    URLRouting& routing() { return m_routing; }

    // Option (Alt) held, or `forceAsk`, offers the choice; otherwise the model decides.
    void route(const QUrl& link, const URLRouting::Sender& sender, bool forceAsk);
    // Opens the link in the target and records it; a launch that fails sends the link to the
    // fallback browser and says so.
    void open(const QUrl& link, const BrowserTarget& target, const std::optional<QString>& source);
    // The outcome shows later in the model's isDefault; a failure also in defaultChangeFailed.
    void makeDefault();
    void restoreDefault();
    // Asks the desktop again whether we are its browser.
    void refreshIsDefault();

signals:
    // The desktop refused to change its browser; the message says why.
    void defaultChangeFailed(const QString& message);

private:
    void setDefaultBrowser(const QString& appPath);
    void reportDefaultFailure(const QString& message);
    std::optional<QString> firstUsableBrowser() const;
    void repairFallback();

    AppContext& m_context;
    BrowserModel& m_model;
    ProfileCache& m_profiles;
    URLRouting& m_routing;
    OrbelToast& m_toast;
    std::unique_ptr<BrowserPrompt> m_prompt;
    bool m_running = false;
    // Cleared on destruction, so late completions and menu actions do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::browser
