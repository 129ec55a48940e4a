/*
 * Shows the controls for the capture's share frame and writes their changes to its document. The
 * switch, the swatches and the shadow box go through the model's setFrame(), while the sliders
 * update the document directly between beginChange() and endChange(). The item's documentChanged
 * signal then brings refresh(), which sets the controls from the document, so changes made
 * elsewhere show up here too.
 */
#include "FrameOptionsView.h"

#include "BackgroundSwatch.h"
#include "LabeledSlider.h"

#include "OrbelCore/SwitchToggle.h"
#include "OrbelCore/Theme.h"
#include "VistrelKit/Editor/CaptureItem.h"

#include <QCheckBox>
#include <QGridLayout>

#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr int kFrameOptionsSpacing = 14;
constexpr int kFrameOptionsPadding = 16;
constexpr int kFrameOptionsWidth = 260;
constexpr int kSwatchColumns = 4;
constexpr int kSwatchSpacing = 8;
} // namespace

FrameOptionsView::FrameOptionsView(EditorModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_enabled(new SwitchToggle(this)) {
    setFixedWidth(kFrameOptionsWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kFrameOptionsPadding, kFrameOptionsPadding, kFrameOptionsPadding,
                               kFrameOptionsPadding);
    column->setSpacing(kFrameOptionsSpacing);

    auto* switchRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Moldura para compartilhar"), this);
    title->setFont(theme::textFont(theme::TextStyle::headline));
    // Wider fonts than the design's would cut the title at the fixed width.
    title->setWordWrap(true);
    switchRow->addWidget(title, 1);
    switchRow->addStretch();
    switchRow->addWidget(m_enabled);
    column->addLayout(switchRow);
    // Listens to clicked, which Qt emits for the user's clicks but not for setChecked(). With
    // toggled, refresh() would write back into the model. The shadow box relies on the same.
    connect(m_enabled, &QAbstractButton::clicked, this,
            [this](bool on) { m_model.setFrame([on](FrameStyle& frame) { frame.enabled = on; }); });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(kSwatchSpacing);
    grid->setVerticalSpacing(kSwatchSpacing);
    for (const FrameBackground& background : FrameBackground::presets()) {
        // The id is copied out so that the handler doesn't hold on to the loop's reference.
        const int id = background.id;
        auto* swatch = new BackgroundSwatch(
            background,
            [this, id] {
                m_model.setFrame([id](FrameStyle& frame) {
                    // Choosing a background also turns the frame on, so a swatch works while the
                    // switch is off.
                    frame.enabled = true;
                    frame.backgroundIndex = id;
                });
            },
            this);
        // The number of swatches so far is the new one's index, so it must be read before
        // push_back. With four columns, index 5 lands in row 1, column 1.
        grid->addWidget(swatch, static_cast<int>(m_swatches.size()) / kSwatchColumns,
                        static_cast<int>(m_swatches.size()) % kSwatchColumns);
        m_swatches.push_back(swatch);
    }
    auto* gridRow = new QHBoxLayout;
    gridRow->addStretch();
    gridRow->addLayout(grid);
    gridRow->addStretch();
    column->addLayout(gridRow);

    // refresh() writes to both sliders and the shadow box, so they must exist before its first
    // call.
    m_padding = makeSlider(QStringLiteral("Margem"), 16, 160, &FrameStyle::padding);
    m_corners = makeSlider(QStringLiteral("Cantos"), 0, 32, &FrameStyle::cornerRadius);
    column->addWidget(m_padding);
    column->addWidget(m_corners);

    m_shadow = new QCheckBox(QStringLiteral("Sombra"), this);
    column->addWidget(m_shadow);
    connect(m_shadow, &QAbstractButton::clicked, this,
            [this](bool on) { m_model.setFrame([on](FrameStyle& frame) { frame.shadow = on; }); });

    connect(&model.item(), &CaptureItem::documentChanged, this, &FrameOptionsView::refresh);
    refresh();
}

// The pointer to member picks which number of the FrameStyle the slider edits, so one function
// serves both padding and corner radius. The handlers keep a copy of it along with this view's
// pointer.
LabeledSlider* FrameOptionsView::makeSlider(const QString& title, double minimum, double maximum,
                                            double FrameStyle::*field) {
    LabeledSlider::Actions actions{
        .began = [this] { m_model.beginChange(); },
        // Written straight into the document: the drag's step is taken when it ends, and the
        // default frame follows only deliberate choices.
        .changed =
            [this, field](double value) {
                m_model.item().updateDocument([&](EditDocument& document) {
                    document.frame.*field = value;
                    // Moving a slider turns the frame on, just as picking a swatch does.
                    document.frame.enabled = true;
                });
            },
        .ended = [this] { m_model.endChange(); },
    };
    return new LabeledSlider(title, minimum, maximum, std::move(actions), this);
}

void FrameOptionsView::refresh() {
    const FrameStyle& frame = m_model.item().document().frame;
    m_enabled->setChecked(frame.enabled);
    // No swatch is marked while the frame is off, though the document keeps its backgroundIndex,
    // and turning the switch on marks that one again.
    for (BackgroundSwatch* swatch : m_swatches)
        swatch->setSelected(frame.enabled && frame.backgroundIndex == swatch->background().id);
    m_padding->setValue(frame.padding);
    m_corners->setValue(frame.cornerRadius);
    m_shadow->setChecked(frame.shadow);
}

} // namespace orbel::vistrel
