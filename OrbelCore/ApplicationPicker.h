#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace orbel {

// A small dialog that lists the installed applications with their icons, narrowed as the user
// types, and reports the one chosen. It closes itself once answered.
class ApplicationPicker : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        QString path;
        QString name;
    };

    // `message` is shown above the list when not empty; `prompt` names the button that chooses.
    ApplicationPicker(const QString& title, const QString& message, const QString& prompt,
                      QWidget* parent = nullptr);

    // The desktop's applications by name, in the user's alphabetical order.
    static std::vector<Entry> installedApplications();
    // Every word typed appears in the name, letter case and accents aside.
    static bool matches(const QString& name, const QString& filter);

    QLineEdit* filterField() const { return m_filter; }
    QPushButton* chooseButton() const { return m_choose; }
    // The names the list shows now, in order; the highlighted one.
    QStringList shownNames() const;
    QString highlightedName() const;
    // Reports the highlighted application, when there is one, and closes.
    void choose();

signals:
    void chosen(const QString& appPath);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    // To the next shown entry above (-1) or below (+1); the ends stay.
    void moveHighlight(int step);

    std::vector<Entry> m_entries;
    QLineEdit* m_filter;
    QListWidget* m_list;
    QPushButton* m_choose;
};

} // namespace orbel
