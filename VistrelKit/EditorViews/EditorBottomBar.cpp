/*
 * Builds the row of controls under the editor and keeps it in step with the model. Clicks go
 * either straight to the model or through the command callbacks handed in at construction. Changes
 * to the export info, analysis state, document or settings all lead to refresh(), which reads
 * everything again instead of tracking what changed. Both refresh() and a resize call
 * fitToolButtons(), since a new text or a new width can decide whether the titles fit. The frame
 * options live in a popover that is made on demand and deletes itself when closed.
 */
#include "EditorBottomBar.h"

#include "ByteCountText.h"
#include "CropBar.h"
#include "EditorColors.h"
#include "FrameOptionsView.h"
#include "SegmentedPicker.h"

#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/VisualTokens.h"
#include "VistrelKit/Settings/AppSettings.h"

#include <QEvent>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include <cmath>

namespace orbel::vistrel {

namespace {

constexpr int kBottomSpacing = 12;
constexpr int kBottomHorizontalPadding = 12;
constexpr int kBottomVerticalPadding = 9;
constexpr int kToolRowSpacing = 10;
constexpr int kMinimumFlexibleSpace = 8;
constexpr int kOutputScaleWidth = 128;
constexpr int kIndicatorSize = 16;
// The order must match the picker's labels: index 0 is 1x, index 1 is HiDPI. The click handler
// uses it to turn an index into a scale, and refresh() assumes the same order on the way back.
const std::array<OutputScale, 2> kOutputScales{OutputScale::points, OutputScale::retina};

QToolButton* titledButton(const QString& title, const QString& symbol, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setIcon(SymbolIcons::icon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}

// For a capture of 1280 by 720 the text starts with "1280 × 720", followed by the byte count and
// the token estimate, with a dot between the parts.
QString figuresText(const ExportInfo& info) {
    const QString separator = QStringLiteral("  ·  ");
    return QString::number(info.pixelWidth) + QStringLiteral(" × ") + QString::number(info.pixelHeight) +
           separator + byteCountText(info.byteCount) + separator + tokensText(info);
}

} // namespace

EditorBottomBar::EditorBottomBar(EditorModel& model, EditorCommands commands, QWidget* parent)
    : QWidget(parent), m_model(model), m_commands(std::move(commands)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kBottomHorizontalPadding, kBottomVerticalPadding, kBottomHorizontalPadding,
                            kBottomVerticalPadding);
    row->setSpacing(kBottomSpacing);

    m_outputScale = new SegmentedPicker(
        {QStringLiteral("1x"), QStringLiteral("HiDPI")}, kOutputScaleWidth,
        [this](int index) { m_model.setOutputScale(kOutputScales[static_cast<size_t>(index)]); }, this);
    const auto wholeScale = static_cast<long long>(std::trunc(model.item().pixelScale()));
    m_outputScale->setToolTip(
        QStringLiteral("1x: um pixel por ponto, o tamanho que você vê na tela. HiDPI: a "
                       "resolução nativa (%1x).")
            .arg(wholeScale));
    row->addWidget(m_outputScale);

    m_figures = new QLabel(this);
    m_figures->setFont(theme::textFont(theme::TextStyle::callout));
    QPalette palette = m_figures->palette();
    palette.setColor(QPalette::WindowText, theme::secondary());
    m_figures->setPalette(palette);
    // A fixed horizontal policy holds the label at its size hint, so the row cannot squeeze the
    // figures; the stretch after it takes up the spare room.
    m_figures->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_figures->setToolTip(
        QStringLiteral("Tamanho do arquivo final. Tokens: estimativa de quanto a imagem custa "
                       "para um modelo de IA (regra do Claude: blocos de 28 × 28 px)."));
    row->addWidget(m_figures);
    row->addStretch();

    auto* tools = new QHBoxLayout;
    tools->setSpacing(kToolRowSpacing);
    m_sensitive = titledButton(
        QStringLiteral("Dados sensíveis"), QStringLiteral("eye.slash"),
        QStringLiteral(
            "Procura e-mail, CPF, CNPJ, telefone, cartão e chaves de API e oculta. Confira o resultado."),
        this);
    connect(m_sensitive, &QToolButton::clicked, this, [this] { m_model.hideSensitiveData(); });
    // The indicator is a child of the button and lies in no layout, so its place is set by hand in
    // refresh() and resizeEvent().
    m_analysing = new QProgressBar(m_sensitive);
    // An empty range makes the bar a busy indicator, with no percentage to report.
    m_analysing->setRange(0, 0);
    m_analysing->setTextVisible(false);
    m_analysing->setFixedSize(kIndicatorSize * 2, kIndicatorSize / 2);
    // Clicks on the indicator pass through to the button below it.
    m_analysing->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_analysing->hide();
    m_copyText = titledButton(QStringLiteral("Copiar texto"), QStringLiteral("text.viewfinder"),
                              QStringLiteral("Copia o texto da imagem (OCR)"), this);
    connect(m_copyText, &QToolButton::clicked, this, [this] {
        if (m_commands.copyText)
            m_commands.copyText();
    });
    m_frame = titledButton(QStringLiteral("Moldura"), QStringLiteral("photo.artframe"),
                           QStringLiteral("Moldura para compartilhar: fundo, margem, cantos e sombra"), this);
    connect(m_frame, &QToolButton::clicked, this, &EditorBottomBar::toggleFrameOptions);
    tools->addWidget(m_sensitive);
    tools->addWidget(m_copyText);
    tools->addWidget(m_frame);
    row->addLayout(tools);

    m_save = titledButton(QStringLiteral("Salvar"), QStringLiteral("square.and.arrow.down"), QString(), this);
    m_save->setAutoRaise(false);
    // The button is split: its main part saves to the folder at once, and its arrow opens the menu
    // with both ways to save.
    m_save->setPopupMode(QToolButton::MenuButtonPopup);
    auto* saveMenu = new QMenu(m_save);
    // Wraps a command so that an empty one does nothing; calling an empty std::function would
    // throw. The wrapper holds its own copy, so it does not depend on the reference passed in.
    auto run = [](const std::function<void()>& command) {
        return [command] {
            if (command)
                command();
        };
    };
    saveMenu->addAction(QStringLiteral("Salvar na pasta (Ctrl+S)"), this, run(m_commands.saveToFolder));
    saveMenu->addAction(QStringLiteral("Salvar como… (Ctrl+Shift+S)"), this, run(m_commands.saveAs));
    m_save->setMenu(saveMenu);
    connect(m_save, &QToolButton::clicked, this, run(m_commands.saveToFolder));
    row->addWidget(m_save);

    m_copy = new QPushButton(SymbolIcons::icon(QStringLiteral("doc.on.doc")), QStringLiteral("Copiar"), this);
    m_copy->setFocusPolicy(Qt::NoFocus);
    m_copy->setToolTip(QStringLiteral("Copia a imagem editada (Ctrl+C)"));
    m_copy->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 5px;"
                                         " padding: 4px 12px; }")
                              .arg(editorcolors::accent().name(QColor::HexArgb)));
    connect(m_copy, &QPushButton::clicked, this, run(m_commands.copy));
    row->addWidget(m_copy);

    connect(&model, &EditorModel::exportInfoChanged, this, &EditorBottomBar::refresh);
    connect(&model, &EditorModel::isAnalyzingChanged, this, &EditorBottomBar::refresh);
    connect(&model.item(), &CaptureItem::documentChanged, this, &EditorBottomBar::refresh);
    connect(&model.settings(), &AppSettings::changed, this, &EditorBottomBar::refresh);
    refresh();
}

void EditorBottomBar::refresh() {
    // The document's own scale wins over the one in the settings. With none in the document and
    // retina in the settings the picker shows index 1; a document set to points shows index 0
    // whatever the settings say.
    const std::optional<OutputScale> own = m_model.item().document().outputScale;
    const OutputScale scale = own.value_or(m_model.settings().values().outputScale);
    m_outputScale->setCurrent(scale == OutputScale::points ? 0 : 1);

    if (const std::optional<ExportInfo> info = m_model.exportInfo()) {
        m_figures->setText(figuresText(*info));
        m_figures->show();
    } else {
        m_figures->hide();
    }

    const bool analysing = m_model.isAnalyzing();
    // During analysis the indicator takes the place of title and icon. The button would shrink
    // without them, so it gets a minimum width of 2 × 16 + 8 = 40, enough for the 32 wide
    // indicator; 0 lifts that limit afterwards.
    m_sensitive->setText(analysing ? QString() : QStringLiteral("Dados sensíveis"));
    m_sensitive->setIcon(analysing ? QIcon() : SymbolIcons::icon(QStringLiteral("eye.slash")));
    m_sensitive->setMinimumWidth(analysing ? 2 * kIndicatorSize + 8 : 0);
    m_analysing->setVisible(analysing);
    // Centres the indicator: in a button 40 wide it starts at (40 - 32) / 2 = 4.
    m_analysing->move((m_sensitive->width() - m_analysing->width()) / 2,
                      (m_sensitive->height() - m_analysing->height()) / 2);

    const bool framed = m_model.item().document().frame.enabled;
    m_frame->setIcon(SymbolIcons::icon(framed ? QStringLiteral("photo.artframe.circle.fill")
                                              : QStringLiteral("photo.artframe")));
    // The figures may have appeared, gone or changed length above, which changes the room left for
    // the titles.
    fitToolButtons();
}

// Works out the width the bar would need with all three titles showing, whatever style the buttons
// have now. Margins, flexible space and gaps come to 24 + 8 + 48 + 20 = 100, or 112 while the
// figures show; the rest is the widths of the controls themselves.
int EditorBottomBar::widthWithTitles() {
    int width = 2 * kBottomHorizontalPadding + m_outputScale->width() + kMinimumFlexibleSpace +
                m_save->sizeHint().width() + m_copy->sizeHint().width() + 4 * kBottomSpacing;
    // isVisibleTo() asks whether the label would show along with the bar. Plain isVisible() would
    // be false until the window is on screen, and the first refresh() runs before that.
    if (m_figures->isVisibleTo(this))
        width += m_figures->sizeHint().width() + kBottomSpacing;
    for (QToolButton* button : {m_sensitive, m_copyText, m_frame}) {
        // Each button is measured with its title and then given its style back. Measuring it as an
        // icon would make the needed width drop as soon as the titles went, and the bar would flip
        // between the two states.
        const Qt::ToolButtonStyle style = button->toolButtonStyle();
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        width += button->sizeHint().width();
        button->setToolButtonStyle(style);
    }
    return width + 2 * kToolRowSpacing;
}

void EditorBottomBar::fitToolButtons() {
    // One decision covers the three buttons, so titled and icon-only ones do not mix. A bar
    // exactly as wide as needed still shows the titles.
    m_showsTitles = widthWithTitles() <= width();
    const Qt::ToolButtonStyle style = m_showsTitles ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton* button : {m_sensitive, m_copyText, m_frame})
        button->setToolButtonStyle(style);
}

EditorBottomBar::~EditorBottomBar() {
    // An open popover goes with the bar's children, after this bar's own part is gone: its
    // destruction must no longer reach the handler that clears the pointers to it.
    if (m_popover)
        m_popover->disconnect(this);
}

void EditorBottomBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToolButtons();
    m_analysing->move((m_sensitive->width() - m_analysing->width()) / 2,
                      (m_sensitive->height() - m_analysing->height()) / 2);
}

void EditorBottomBar::toggleFrameOptions() {
    // Closing deletes the popover through WA_DeleteOnClose, and its destroyed signal then clears
    // both pointers. They are not cleared here, as the popover still exists when close() returns.
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(0, 0, 0, 0);
    m_frameOptions = new FrameOptionsView(m_model, popover);
    column->addWidget(m_frameOptions);
    m_popover = popover;
    // The options view is the popover's child and dies with it, so both pointers must be cleared
    // together.
    connect(popover, &QObject::destroyed, this, [this] {
        m_popover = nullptr;
        m_frameOptions = nullptr;
    });
    // The size must be settled first, because the position is worked out from it. With the anchor
    // at (500, 700) and a popover of 300 × 200, the corner lands at (350, 496), which leaves a gap
    // of 4 above the button.
    popover->adjustSize();
    // Above the button, centred on it: the bar lies at the window's bottom edge.
    const QPoint anchor = m_frame->mapToGlobal(QPoint(m_frame->width() / 2, 0));
    popover->move(anchor.x() - popover->width() / 2, anchor.y() - popover->height() - 4);
    popover->show();
}

} // namespace orbel::vistrel
