#pragma once

#include "SettingsPage.h"

class QPushButton;
class QSlider;

namespace orbel {
class KitLabel;
class SettingsSection;
} // namespace orbel

namespace orbel::vistrel {

class LabelledRow;
class MiddleElidedLabel;

// The capture tab: the file, what follows a capture, the capture itself, recording, the editor
// and privacy.
class CaptureSettings : public SettingsPage {
    Q_OBJECT
public:
    // The quality slider starts above the lowest quality the model keeps.
    static constexpr double kSliderLowest = 0.4;
    static constexpr int kSliderSteps = 600;

    explicit CaptureSettings(AppSettings& settings, QWidget* parent = nullptr);

    // Asks for the save folder, starting in the current one; a cancelled choice changes nothing.
    void chooseFolder();

    SettingsPickerRow* sizeRow() const { return m_sizeRow; }
    SettingsPickerRow* longEdgeRow() const { return m_longEdgeRow; }
    SettingsPickerRow* formatRow() const { return m_formatRow; }
    LabelledRow* qualityRow() const { return m_qualityRow; }
    QSlider* qualitySlider() const { return m_qualitySlider; }
    KitLabel* qualityText() const { return m_qualityText; }
    SettingsPickerRow* afterSelectionRow() const { return m_afterSelectionRow; }
    MiddleElidedLabel* folderText() const { return m_folderText; }
    QPushButton* folderButton() const { return m_folderButton; }
    SettingsPickerRow* recordingRow() const { return m_recordingRow; }

private:
    void showQuality();
    void showFolder();
    void showRecordingDetail();

    SettingsPickerRow* m_sizeRow;
    SettingsPickerRow* m_longEdgeRow;
    SettingsPickerRow* m_formatRow;
    LabelledRow* m_qualityRow;
    QSlider* m_qualitySlider;
    KitLabel* m_qualityText;
    SettingsPickerRow* m_afterSelectionRow;
    MiddleElidedLabel* m_folderText;
    QPushButton* m_folderButton;
    SettingsPickerRow* m_recordingRow;
};

} // namespace orbel::vistrel
