#pragma once

#include <QWidget>

namespace orbel {

// The application icon (gradient square with the mark), `size` points square.
class TavrinIcon : public QWidget {
    Q_OBJECT
public:
    explicit TavrinIcon(qreal size, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
};

} // namespace orbel
