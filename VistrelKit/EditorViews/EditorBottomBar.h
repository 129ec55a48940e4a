/*
 * Declares the editor's bottom bar, which holds a reference to the model and a copy of the
 * commands. The model must therefore outlive the bar. The accessors expose the child widgets,
 * which Qt's parent tree owns, so callers must not delete them.
 */
#pragma once

#include "EditorCommands.h"
#include "VistrelKit/Editor/EditorModel.h"

#include <QWidget>

class QProgressBar;
class QPushButton;
class QToolButton;

namespace orbel::vistrel {

class FrameOptionsView;
class SegmentedPicker;

// The editor window's bottom row: output scale, export figures, then the recognition and frame
// buttons (titled when they fit, else icons only), save and copy.
class EditorBottomBar : public QWidget {
    Q_OBJECT
public:
    EditorBottomBar(EditorModel& model, EditorCommands commands, QWidget* parent = nullptr);
    ~EditorBottomBar() override;

    SegmentedPicker* outputScalePicker() const { return m_outputScale; }
    QLabel* figuresLabel() const { return m_figures; }
    QToolButton* sensitiveButton() const { return m_sensitive; }
    QProgressBar* analysingIndicator() const { return m_analysing; }
    QToolButton* copyTextButton() const { return m_copyText; }
    QToolButton* frameButton() const { return m_frame; }
    QToolButton* saveButton() const { return m_save; }
    QPushButton* copyButton() const { return m_copy; }
    bool showsTitles() const { return m_showsTitles; }
    // The frame options while they show.
    FrameOptionsView* frameOptions() const { return m_frameOptions; }
    // Only reports whether the options are open; toggleFrameOptions() opens and closes them.
    bool showFrameOptions() const { return m_frameOptions != nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void toggleFrameOptions();
    void fitToolButtons();
    // Not const, because it switches the buttons' style for a moment to measure them.
    int widthWithTitles();

    EditorModel& m_model;
    EditorCommands m_commands;
    SegmentedPicker* m_outputScale;
    QLabel* m_figures;
    QToolButton* m_sensitive;
    QProgressBar* m_analysing;
    QToolButton* m_copyText;
    QToolButton* m_frame;
    QToolButton* m_save;
    QPushButton* m_copy;
    // Null unless a popover exists. The popover deletes itself on close, and its destroyed signal
    // resets this pointer and the next one.
    QWidget* m_popover = nullptr;
    FrameOptionsView* m_frameOptions = nullptr;
    // The outcome of the last fitToolButtons().
    bool m_showsTitles = true;
};

} // namespace orbel::vistrel
