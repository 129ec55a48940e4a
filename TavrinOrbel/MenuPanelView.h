#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace orbel {

class KitLabel;
class PanelLayout;
class ToolRegistry;

// The drop-down panel's content: header with the tool count, the quit confirmation, a note for
// the empty cases, the running tools' blocks and the switched-off tools as grey badges. It
// follows the registry and the panel layout while open and reports its natural height.
class MenuPanelView : public QWidget {
    Q_OBJECT
public:
    struct Block {
        QString toolId;
        QWidget* view;
    };
    using OpenSettings = std::function<void(const std::optional<QString>& toolId)>;

    static constexpr int kWidth = 380;

    // Takes ownership of the blocks' views.
    MenuPanelView(ToolRegistry& registry, PanelLayout& layout, std::vector<Block> blocks,
                  OpenSettings openSettings, std::function<void(double)> onHeightChange,
                  std::function<void()> terminate, QWidget* parent = nullptr);

    bool isConfirmingQuit() const { return m_confirmingQuit; }
    void setConfirmingQuit(bool confirming);
    // The content's natural height at the panel's width, measured now.
    double fittingHeight();

    // For checks: the subtitle, the empty note and the ids shown as blocks and as grey badges.
    QString subtitle() const;
    QString emptyNote() const;
    QStringList shownBlockIds() const;
    QStringList offBadgeIds() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeQuitConfirmation();
    void refresh();
    void rebuildNote();
    void rebuildOffRow();
    void scheduleHeightReport();
    void reportHeight();

    ToolRegistry& m_registry;
    PanelLayout& m_layout;
    OpenSettings m_openSettings;
    std::function<void(double)> m_onHeightChange;
    std::function<void()> m_terminate;

    struct ShownBlock {
        QString toolId;
        QWidget* scope;
    };
    std::vector<ShownBlock> m_blocks;
    bool m_confirmingQuit = false;
    bool m_heightReportPending = false;
    double m_reportedHeight = 0;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    KitLabel* m_subtitle = nullptr;
    QWidget* m_quitConfirmation = nullptr;
    QWidget* m_note = nullptr;
    QString m_noteText;
    QWidget* m_offRow = nullptr;
    QStringList m_offIds;
};

} // namespace orbel
