#pragma once

#include <QWidget>

namespace orbel {
class SettingsLabel;
}

namespace orbel::vistrel {

// A form row with a label at the leading side and any control at the trailing side.
class LabelledRow : public QWidget {
    Q_OBJECT
public:
    // The row takes ownership of both.
    LabelledRow(SettingsLabel* label, QWidget* control, QWidget* parent = nullptr);

    SettingsLabel* label() const { return m_label; }
    QWidget* control() const { return m_control; }

private:
    SettingsLabel* m_label;
    QWidget* m_control;
};

// One line of text in the secondary style, cut in the middle when it does not fit, so both ends
// of a path stay readable.
class MiddleElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace orbel::vistrel
