#pragma once

#include "OrbelCore/ToolModule.h"

#include <QWidget>

class QGridLayout;
class QVBoxLayout;

namespace orbel::newfile {

class NewFileTool;

// The tool's block in the drop-down panel: one chip per template, most used first, each making
// a file in the folder the file manager shows once the panel has closed.
class NewFilePanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;

    NewFilePanelView(NewFileTool& tool, PanelDismiss dismiss, QWidget* parent = nullptr);

    // The line under the chips: where the file goes, and the shortcut when there is one.
    static QString hintText(const std::optional<QString>& shortcut, const QString& fallbackFolder);
    QGridLayout* grid() const { return m_grid; }

private:
    void rebuild();

    NewFileTool& m_tool;
    PanelDismiss m_dismiss;
    QVBoxLayout* m_contentLayout = nullptr;
    QGridLayout* m_grid = nullptr;
};

} // namespace orbel::newfile
