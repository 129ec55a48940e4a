#pragma once

#include "MaterialBar.h"
#include "VistrelKit/Editor/EditorModel.h"

class QPushButton;

namespace orbel::vistrel {

// Floats over the canvas while the crop tool is chosen: how to crop, and restore, cancel, apply.
class CropBar : public MaterialBar {
    Q_OBJECT
public:
    explicit CropBar(EditorModel& model, QWidget* parent = nullptr);

    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* applyButton() const { return m_apply; }

private:
    void refresh();

    EditorModel& m_model;
    QPushButton* m_restore;
    QPushButton* m_cancel;
    QPushButton* m_apply;
};

// Floats over the canvas while the model has a message, with an OK button that clears it.
class MessageBanner : public MaterialBar {
    Q_OBJECT
public:
    explicit MessageBanner(EditorModel& model, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QPushButton* okButton() const { return m_ok; }

private:
    void refresh();

    EditorModel& m_model;
    QLabel* m_text;
    QPushButton* m_ok;
};

// The small control size of the floating bars' buttons.
QPushButton* smallButton(const QString& title, QWidget* parent);
// A symbol as a fixed-size label.
QLabel* symbolLabel(const QString& symbol, qreal size, const QColor& color, QWidget* parent);

} // namespace orbel::vistrel
