#pragma once

#include "OrbelCore/ToolInfo.h"
#include "OrbelCore/ToolModule.h"
#include "VistrelKit/Settings/CaptureAction.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace orbel {
class PanelSection;
}

namespace orbel::vistrel {

class AppSettings;
class CaptureItem;
class VaralStore;

// The screenshot tool's block in the drop-down panel: a link to open an image, a warning while
// screen capture is not allowed, the six capture tiles with their shortcuts, and the newest
// captures of the varal with chips to show or hide it and to clear it. It follows the settings
// and the varal while it shows.
class VistrelPanelView : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        PanelDismiss dismiss;
        std::function<void(CaptureAction)> perform;
        std::function<void(const std::shared_ptr<CaptureItem>&)> openEditor;
        std::function<void()> openImage;
        std::function<void()> clearVaral;
    };
    static constexpr int kShownCaptures = 5;

    VistrelPanelView(const ToolInfo& info, AppSettings& settings, VaralStore& store, Callbacks callbacks,
                     bool isRecording, QWidget* parent = nullptr);

    PanelSection* section() const { return m_section; }

private:
    void rebuild();
    QWidget* makeTiles();
    QWidget* makeVaralStrip();

    ToolInfo m_info;
    AppSettings& m_settings;
    VaralStore& m_store;
    Callbacks m_callbacks;
    bool m_isRecording;
    PanelSection* m_section = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
};

} // namespace orbel::vistrel
