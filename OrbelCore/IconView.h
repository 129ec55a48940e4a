#pragma once

#include <QIcon>
#include <QWidget>

namespace orbel {

// An icon drawn at a fixed size, `side` points square: an application's in a list row.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(QIcon icon, int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

} // namespace orbel
