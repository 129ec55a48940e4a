#pragma once

#include <QWidget>

namespace orbel {

// The application's own icon, `side` points square: the icon of the window it lies in, which is
// the application's unless that window set another. Welcome sections show it.
class ApplicationIcon : public QWidget {
    Q_OBJECT
public:
    explicit ApplicationIcon(int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orbel
