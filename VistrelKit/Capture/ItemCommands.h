#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace orbel {
class OrbelToast;
}

namespace orbel::vistrel {

class AppSettings;
class CaptureItem;
class EditorModel;
class VaralStore;

// What the varal cards and the editor do with one capture: copy it, save it into the save folder
// or where the user says, copy its text, cover its sensitive data; and reading an image file into
// a new capture. Each tells the user how it went in a toast. Main thread only.
class ItemCommands {
public:
    ItemCommands(AppSettings& settings, VaralStore& store, OrbelToast& toast);

    void copy(CaptureItem& item);
    // Puts the capture's export on the clipboard again; silent, nothing when it cannot export.
    bool copyExport(CaptureItem& item);
    void save(CaptureItem& item);
    void saveAs(CaptureItem& item);
    // Reads the text of the capture's cropped image, redactions already covering theirs.
    void copyText(const std::shared_ptr<CaptureItem>& item);
    // Covers the findings no redaction covers yet. With an editor open on the capture, through
    // its model as one undo step, so that undoing there cannot bring the data back unseen.
    void hideSensitive(CaptureItem& item, EditorModel* openEditor);

    // A copy of the capture's export in `folder` under a free name: " (2)", " (3)"... before the
    // extension. None after a failure, which it shows.
    std::optional<QString> saveCopy(CaptureItem& item, const QString& folder);
    // The save folder of the settings, "~" expanded.
    QString saveFolder() const;

    // A new capture of an image file, its pixel scale from the file's resolution; none for a file
    // that is no readable image.
    static std::shared_ptr<CaptureItem> readImageFile(const QString& path);

private:
    AppSettings& m_settings;
    VaralStore& m_store;
    OrbelToast& m_toast;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::vistrel
