#pragma once

#include "OrbelCore/MenuAction.h"
#include "Platform/Workspace.h"
#include "VistrelKit/Editor/EditDocument.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbel {
class AppContext;
}

namespace orbel::vistrel {

class AppSettings;
class CaptureItem;
class EditorModel;
class EditorView;
class EditorWindowController;

// The editor's top-level window: it answers the main menu's actions for its controller and tells
// it when it loses the keyboard or closes.
class EditorWindow : public QWidget, public MenuActionResponder {
    Q_OBJECT
public:
    explicit EditorWindow(EditorWindowController& controller);

    bool canPerform(MenuAction action) const override;
    void perform(MenuAction action) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    EditorWindowController& m_controller;
};

// Owns one editor window for one capture: builds the model and the view, answers copy, save,
// save as and zoom, ends typing when the window loses the keyboard, and tells its owner when the
// window closes whether the capture's document changed while it was open.
class EditorWindowController : public QObject {
    Q_OBJECT
public:
    EditorWindowController(AppContext& context, std::shared_ptr<CaptureItem> item, AppSettings& settings,
                           QObject* parent = nullptr);
    ~EditorWindowController() override;

    // Set by the owner right after creating the controller; each is called with the capture.
    // The window is still closing during onClose: an owner drops the controller with deleteLater().
    std::function<void(CaptureItem&, bool changed)> onClose;
    std::function<void(CaptureItem&)> onCopy;
    std::function<void(CaptureItem&)> onSave;
    std::function<void(CaptureItem&)> onSaveAs;
    std::function<void(CaptureItem&)> onCopyText;
    // Brought forward again when the window closes.
    std::optional<platform::RunningApplication> returnTo;
    // Set by the owner before closing the window itself: closing then reports and activates nothing.
    bool closingSilently = false;

    EditorModel& model() const { return *m_model; }
    EditorWindow* window() const { return m_window.get(); }
    EditorView* view() const { return m_view; }
    const EditDocument& initialDocument() const { return m_initialDocument; }
    // The capture's source name, or empty.
    QString subtitle() const;

    // The window's size for a capture of `content` points on a screen area of `visible` points.
    static QSizeF windowSize(QSizeF content, QSizeF visible);

    void copy();
    void saveToFolder();
    void saveAs();
    void zoomIn();
    void zoomOut();
    void zoomToFit();

private:
    friend class EditorWindow;
    void endTextEditing();
    void windowDidResignKey();
    void windowWillClose();
    void placeWindow();

    AppContext& m_context;
    // Taken before the model, which keeps the capture.
    EditDocument m_initialDocument;
    std::shared_ptr<EditorModel> m_model;
    std::unique_ptr<EditorWindow> m_window;
    EditorView* m_view = nullptr;
};

} // namespace orbel::vistrel
