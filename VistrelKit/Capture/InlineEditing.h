#pragma once

#include "CaptureMode.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace orbel::vistrel {

class AppSettings;
class EditorCanvas;
class EditorModel;
class InlineToolbar;
struct FrozenDisplay;

// A fresh selection annotated where it was made: the part of the frozen display cut out as a new
// capture, shown on the editor's canvas at 100 % exactly over the selection, with the inline
// toolbar beside it. While open it takes the keys and the right button of its overlay window
// before anything else does.
class InlineEditing : public QObject {
public:
    struct Actions {
        // Asked for by the toolbar or a key, once typing has ended.
        std::function<void(InlineAction)> finish;
        std::function<void()> cancel;
    };

    // None when less than 2 × 2 points of the display's image lie under `rect`.
    static QPointer<InlineEditing> open(QWidget& host, const FrozenDisplay& display, const QRectF& rect,
                                        const std::optional<QString>& sourceName, AppSettings& settings,
                                        Actions actions);

    // The selection aligned to the image's pixels, in the host's points.
    const QRectF& rect() const { return m_rect; }
    EditorModel& model() const { return *m_model; }
    EditorCanvas* canvas() const;
    InlineToolbar* toolbar() const;
    bool hasAnnotations() const;

    // Ends typing, then asks for `action`.
    void finish(InlineAction action);
    // The editing keys; answers whether `event` was used.
    bool handleEditingKey(const QKeyEvent& event);
    // Takes the editor off the host; typing ends first when `endTyping`. The object goes later.
    void close(bool endTyping);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InlineEditing(QWidget& host, const QRectF& rect, std::shared_ptr<EditorModel> model, Actions actions);
    void placeToolbar();
    bool belongsToHost(QObject* object) const;

    QPointer<QWidget> m_host;
    QRectF m_rect;
    std::shared_ptr<EditorModel> m_model;
    Actions m_actions;
    QPointer<EditorCanvas> m_canvas;
    QPointer<InlineToolbar> m_toolbar;
};

} // namespace orbel::vistrel
