#pragma once

#include "SettingsEnums.h"
#include "Shortcut.h"
#include "VistrelKit/Editor/DocumentEnums.h"
#include "VistrelKit/Editor/FrameStyle.h"
#include "VistrelKit/Editor/RGBA.h"

#include <QString>

namespace orbel::vistrel {

// Every stored setting of the screenshot tool, with the value it has when nothing is stored.
// Each is stored under the key of its own name (see SettingTable.h).
struct SettingsValues {
    // The global shortcuts of the actions.
    ShortcutMap shortcuts;
    // The desktop's own screenshot shortcuts are taken over.
    bool tookOverSystemShortcuts = false;
    OutputScale outputScale = OutputScale::points;
    // Limit in pixels on the longer side of an export; 0 = no limit.
    qint64 maxLongEdge = 0;
    ImageFormat format = ImageFormat::png;
    // Compression quality of JPEG exports, 0.3 to 1.0.
    double jpegQuality = 0.85;
    bool copyOnCapture = true;
    bool saveOnCapture = false;
    // Folder of saved captures and recordings; may begin with "~". Its default depends on the
    // user's folders and is set when the settings are made.
    QString saveFolderPath;
    AfterSelection afterSelection = AfterSelection::toolbar;
    bool playSound = true;
    bool includeCursor = false;
    // The file shelf shows while files are dragged.
    bool shelfEnabled = true;
    RecordingFormat recordingFormat = RecordingFormat::mp4;
    bool windowShadow = false;
    // An editor closed after changes puts the edited capture on the clipboard again.
    bool copyOnEditorClose = true;
    bool detectSensitive = true;
    // New captures are delivered with `defaultFrame`, switched on.
    bool frameByDefault = false;
    FrameStyle defaultFrame;
    bool varalEnabled = true;
    // Seconds after which a card leaves the strip; 0 = cards stay.
    qint64 varalLifetime = 0;
    // The most captures the strip keeps, 1 to 30.
    qint64 varalMaxItems = 8;
    VaralScreen varalScreen = VaralScreen::main;
    VaralPeek varalPeek = VaralPeek::small;
    // A card or shelf entry dragged out successfully leaves.
    bool varalRemoveAfterDrag = false;
    // The strip's captures stay on disk across launches.
    bool varalPersist = true;
    // Hidden for now; the show-or-hide action flips it.
    bool varalHidden = false;
    // The colour and stroke size a new editor starts with.
    RGBA editorColor = RGBA::red;
    StrokeSize editorSize = StrokeSize::medium;
    // The first-run welcome was shown.
    bool hasCompletedOnboarding = false;
};

} // namespace orbel::vistrel
