#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>

namespace orbel::ambrix {

// The icon of the installed application with that identity; a null icon when it has none or is
// not installed (any more).
QIcon appIcon(const std::optional<QString>& bundleID);
// The installed application's own name, else the well-known name of the identity, else the
// identity itself.
QString appName(const QString& bundleID);

// An application's icon, `side` points square.
class AppIconView : public QWidget {
    Q_OBJECT
public:
    AppIconView(QIcon icon, int side, QWidget* parent = nullptr);

    const QIcon& icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

} // namespace orbel::ambrix
