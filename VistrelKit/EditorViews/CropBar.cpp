/*
 * Builds two bars that float over the canvas and mirror the editor model. Button clicks change the
 * model, the model's signals call refresh(), and refresh() reads the state back, so neither bar
 * keeps a copy of its own. Both constructors end with a refresh() so that the first picture is
 * right before a signal arrives. The helpers at the top give the two bars the same margins and
 * control sizes.
 */
#include "CropBar.h"

#include "EditorColors.h"

#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "VistrelKit/Editor/CaptureItem.h"

#include <QPushButton>

namespace orbel::vistrel {

namespace {

constexpr int kBarHorizontalPadding = 12;
constexpr int kCropBarVerticalPadding = 8;
constexpr int kBannerVerticalPadding = 9;
constexpr int kFloatingBarSpacing = 10;
constexpr int kBannerMaxWidth = 620;
constexpr qreal kSmallControlFontSize = 11;
constexpr qreal kFloatingSymbolSize = 14;

// Passing the bar to the layout's constructor installs the layout on it, so the bar owns the row
// that is returned.
QHBoxLayout* barRow(QWidget* bar, int verticalPadding) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kBarHorizontalPadding, verticalPadding, kBarHorizontalPadding, verticalPadding);
    row->setSpacing(kFloatingBarSpacing);
    return row;
}

// The bordered prominent style: white on the accent colour.
void makeProminent(QPushButton* button) {
    // HexArgb keeps the alpha channel in the colour's name; the default format would drop it. Both
    // colours go in through one arg() call, which fills %1 and %2 together.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 5px;"
                       " padding: 2px 10px; }"
                       "QPushButton:disabled { background: %2; color: rgba(255,255,255,150); }")
            .arg(editorcolors::accent().name(QColor::HexArgb),
                 editorcolors::accent(0.4).name(QColor::HexArgb)));
}

} // namespace

QPushButton* smallButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFont(theme::systemFont(kSmallControlFontSize));
    // Without a focus policy a click leaves the keyboard where it was, so typing and shortcuts
    // keep reaching the same widget.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* symbolLabel(const QString& symbol, qreal size, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The parent must not be null: its pixel ratio decides how finely the symbol is drawn. The
    // ratio is read once, at creation.
    label->setPixmap(SymbolIcons::pixmap(symbol, qRound(size), color, parent->devicePixelRatioF()));
    label->setFixedSize(qRound(size), qRound(size));
    return label;
}

CropBar::CropBar(EditorModel& model, QWidget* parent)
    : MaterialBar({.cornerRadius = 10, .dark = false, .borderOpacity = std::nullopt, .shadow = true}, parent),
      m_model(model) {
    auto* row = barRow(this, kCropBarVerticalPadding);
    row->addWidget(symbolLabel(QStringLiteral("crop"), kFloatingSymbolSize, theme::primary(), this));
    auto* hint = new QLabel(QStringLiteral("Arraste para recortar · Return aplica · Esc cancela"), this);
    hint->setFont(theme::textFont(theme::TextStyle::callout));
    row->addWidget(hint);
    row->addWidget(new BarSeparator(16, theme::tertiary(), this));

    m_restore = smallButton(QStringLiteral("Restaurar original"), this);
    connect(m_restore, &QPushButton::clicked, this, [this] { m_model.resetCrop(); });
    row->addWidget(m_restore);
    m_cancel = smallButton(QStringLiteral("Cancelar"), this);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The pending crop is cleared before the tool changes, so whatever reacts to the new tool
        // no longer finds a crop waiting. Applying keeps the same order: first the crop, then the
        // tool.
        m_model.setPendingCrop(std::nullopt);
        m_model.setTool(EditorTool::arrow);
    });
    row->addWidget(m_cancel);
    m_apply = smallButton(QStringLiteral("Aplicar"), this);
    makeProminent(m_apply);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        m_model.applyCrop();
        m_model.setTool(EditorTool::arrow);
    });
    row->addWidget(m_apply);

    connect(&model, &EditorModel::pendingCropChanged, this, &CropBar::refresh);
    connect(&model.item(), &CaptureItem::documentChanged, this, &CropBar::refresh);
    refresh();
}

void CropBar::refresh() {
    // Restoring makes sense only for a document that already has a crop, applying only while one
    // is pending. The first follows documentChanged, the second pendingCropChanged; either signal
    // updates both buttons.
    m_restore->setVisible(m_model.item().document().crop.has_value());
    m_apply->setEnabled(m_model.pendingCrop().has_value());
}

MessageBanner::MessageBanner(EditorModel& model, QWidget* parent)
    : MaterialBar({.cornerRadius = 10, .dark = false, .borderOpacity = std::nullopt, .shadow = true}, parent),
      m_model(model), m_text(new QLabel(this)) {
    setMaximumWidth(kBannerMaxWidth);
    auto* row = barRow(this, kBannerVerticalPadding);
    row->addWidget(symbolLabel(QStringLiteral("eye.slash.fill"), kFloatingSymbolSize,
                               theme::color(SystemColor::orange), this));
    m_text->setFont(theme::textFont(theme::TextStyle::callout));
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    row->addSpacing(8);
    m_ok = smallButton(QStringLiteral("OK"), this);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_model.setBanner(std::nullopt); });
    row->addWidget(m_ok);

    connect(&model, &EditorModel::bannerChanged, this, &MessageBanner::refresh);
    refresh();
}

void MessageBanner::refresh() {
    // No message gives an empty text. The bar does not show or hide itself here.
    m_text->setText(m_model.banner().value_or(QString()));
}

} // namespace orbel::vistrel
