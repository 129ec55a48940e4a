#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace orbel {

// The inside of a toast: a rounded dark bar holding a leading mark (colour swatch or symbol)
// and the message, which is cut with an ellipsis when the bar is too narrow for it.
class ToastContent : public QWidget {
public:
    ToastContent(const QString& message, const QString& symbol, const std::optional<QColor>& swatch,
                 QWidget* parent = nullptr);

    // Orange for warnings (any symbol name with "exclamation" in it), else the accent colour.
    static QColor symbolTint(const QString& symbol);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orbel
