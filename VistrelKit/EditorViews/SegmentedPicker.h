#pragma once

#include <QWidget>

#include <functional>

class QButtonGroup;
class QPushButton;

namespace orbel::vistrel {

// A row of exclusive segments without a label, such as the redaction style or the output scale.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& segments, int width, std::function<void(int)> chosen,
                    QWidget* parent = nullptr);

    // Shows the segment without reporting it as chosen.
    void setCurrent(int index);
    int current() const;
    QPushButton* segment(int index) const;

private:
    QButtonGroup* m_group;
    std::function<void(int)> m_chosen;
};

} // namespace orbel::vistrel
