#pragma once

#include "VistrelKit/Editor/EditorModel.h"

#include <QWidget>

#include <vector>

class QCheckBox;

namespace orbel {
class SwitchToggle;
}

namespace orbel::vistrel {

class BackgroundSwatch;
class LabeledSlider;

// The share frame's options for the capture being edited: on or off, background, margin,
// corners and shadow. Switches and swatches are one undo step each and update the default frame;
// one slider drag is one undo step and leaves the default alone.
class FrameOptionsView : public QWidget {
    Q_OBJECT
public:
    explicit FrameOptionsView(EditorModel& model, QWidget* parent = nullptr);

    SwitchToggle* enabledSwitch() const { return m_enabled; }
    const std::vector<BackgroundSwatch*>& swatches() const { return m_swatches; }
    LabeledSlider* paddingSlider() const { return m_padding; }
    LabeledSlider* cornerSlider() const { return m_corners; }
    QCheckBox* shadowBox() const { return m_shadow; }

private:
    void refresh();
    LabeledSlider* makeSlider(const QString& title, double minimum, double maximum,
                              double FrameStyle::*field);

    EditorModel& m_model;
    SwitchToggle* m_enabled;
    std::vector<BackgroundSwatch*> m_swatches;
    LabeledSlider* m_padding;
    LabeledSlider* m_corners;
    QCheckBox* m_shadow;
};

} // namespace orbel::vistrel
