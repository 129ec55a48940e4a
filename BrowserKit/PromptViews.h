#pragma once

#include "BrowserTarget.h"
#include "TargetFace.h"

#include <QAbstractButton>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace orbel::browser {

// The prompt's frameless dark window. Keys go to `onKey` first; Escape that it leaves alone
// cancels; losing the keyboard after having had it dismisses.
class PromptWindow : public QWidget {
public:
    explicit PromptWindow(QWidget* parent = nullptr);

    std::function<bool(QKeyEvent*)> onKey;
    std::function<void()> onCancel;
    std::function<void()> onDeactivate;
    // New content: only losing the keyboard after having it again for this content dismisses.
    void forgetActivation();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_wasActive = false;
    bool m_reclaimed = false;
};

// One target: its artwork, a dot while its browser runs, and its name while highlighted, or
// always when another choice shows the same artwork.
class TargetCell : public QAbstractButton {
public:
    TargetCell(TargetFace face, bool running, int number, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setNameAlwaysShown(bool shown);
    bool showsName() const { return m_selected || m_nameAlwaysShown; }
    const TargetFace& face() const { return m_face; }
    std::function<void()> onHover;

    QSize sizeHint() const override;

    // The lines a cell writes its name on: two at most, broken between words, the second cut at
    // its end.
    static QStringList nameLines(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    TargetFace m_face;
    bool m_running;
    bool m_selected = false;
    bool m_nameAlwaysShown = false;
};

// The link's symbol and the text that stands for it: a file's name, else the host without a
// leading "www.", else the whole link.
struct LinkLine {
    QString symbol;
    QString text;

    static LinkLine of(const QUrl& link);
};

} // namespace orbel::browser
