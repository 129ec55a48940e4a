/*
 * Builds the capture tab and keeps it in step with the settings model. Rows made with switchRow
 * and pickerRow are bound to a setting and refreshed by SettingsPage; the quality slider, the
 * folder line and the recording detail have no such binding, so the show methods fill them in. A
 * user's change travels from the control to m_settings.set, then through the model's changed
 * signal to the bound rows and last to the show methods, which only read the settings. Those
 * methods use widgets the constructor creates, so they first run at its end.
 */
#include "CaptureSettings.h"

#include "LabelledRow.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "Platform/Dialogs.h"
#include "Platform/FileSystem.h"
#include "Platform/Services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace orbel::vistrel {

namespace {

constexpr int kQualitySliderWidth = 180;
// The width is fixed so that the slider keeps its place while the text goes from "40%" to "100%".
constexpr int kQualityTextWidth = 40;

const QString kMp4Detail = QStringLiteral("Vídeo H.264 a 30 quadros por segundo, na resolução da tela.");
const QString kGifDetail =
    QStringLiteral("12 quadros por segundo, até 960 px de largura: bom para mostrar um passo a passo curto.");

// Turns a leading "~" into the home folder, as the folder dialog is given a full path to start in.
// With the home "/home/x", "~" gives "/home/x" and "~/Fotos" gives "/home/x/Fotos", since mid(1)
// drops the tilde but keeps the slash. Anything else, "~outro/Fotos" included, comes back
// unchanged.
QString expandingTilde(const QString& path) {
    const QString home = platform::service<platform::FileSystem>().homeDirectory();
    if (path == QStringLiteral("~"))
        return home;
    if (path.startsWith(QStringLiteral("~/")))
        return home + path.mid(1);
    return path;
}

} // namespace

CaptureSettings::CaptureSettings(AppSettings& settings, QWidget* parent) : SettingsPage(settings, parent) {
    SettingsSection* file = newSection(
        QStringLiteral("Arquivo"),
        QStringLiteral("Numa tela de alta densidade (HiDPI), 1x gera um quarto dos pixels com o mesmo texto "
                       "legível. Para IA: "
                       "modelos reduzem imagens acima de 1568 px (ou 2576 px nos de alta resolução) antes de "
                       "ler, e cobram por bloco de 28 × 28 px. PNG é o melhor para textos e interfaces."));
    m_sizeRow =
        pickerRow(setting::outputScale, label(QStringLiteral("Tamanho"), QStringLiteral("aspectratio")),
                  {{OutputScale::points, QStringLiteral("1x (o que você vê na tela)")},
                   {OutputScale::retina, QStringLiteral("HiDPI (resolução nativa)")}});
    file->addRow(m_sizeRow);
    // The value 0 stands for no limit. A stored limit outside this list, say 1200, gives the
    // picker the index -1: no option is chosen, and 1200 stays in the settings until the user
    // picks one.
    m_longEdgeRow = pickerRow(
        setting::maxLongEdge,
        label(QStringLiteral("Limite do lado maior"), QStringLiteral("arrow.up.left.and.arrow.down.right")),
        {{0, QStringLiteral("Sem limite")},
         {1568, QStringLiteral("1568 px (IA padrão)")},
         {2000, QStringLiteral("2000 px")},
         {2576, QStringLiteral("2576 px (IA alta resolução)")}});
    file->addRow(m_longEdgeRow);
    m_formatRow =
        pickerRow(setting::format, label(QStringLiteral("Formato"), QStringLiteral("doc.richtext")),
                  {{ImageFormat::png, QStringLiteral("PNG")}, {ImageFormat::jpeg, QStringLiteral("JPEG")}});
    file->addRow(m_formatRow);

    auto* quality = new QWidget;
    auto* qualityLayout = new QHBoxLayout(quality);
    qualityLayout->setContentsMargins(0, 0, 0, 0);
    m_qualitySlider = new QSlider(Qt::Horizontal, quality);
    // The slider holds whole steps, not the quality itself: 600 steps across 0.4 to 1.0 make each
    // one worth 0.001.
    m_qualitySlider->setRange(0, kSliderSteps);
    m_qualitySlider->setFixedWidth(kQualitySliderWidth);
    m_qualitySlider->setAccessibleName(QStringLiteral("Qualidade do JPEG"));
    qualityLayout->addWidget(m_qualitySlider, 0, Qt::AlignVCenter);
    QFont digits = theme::textFont(theme::TextStyle::body);
    // The style hint matters only where the family named below is not installed; Qt then looks for
    // another fixed-width font.
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("DejaVu Sans Mono"));
    m_qualityText = new KitLabel(QString(), digits, KitLabel::Style::primary, quality);
    m_qualityText->setFixedWidth(kQualityTextWidth);
    qualityLayout->addWidget(m_qualityText, 0, Qt::AlignVCenter);
    // Maps the position linearly onto kSliderLowest to 1.0: position 0 stores 0.4, 300 stores 0.4
    // + 0.6 * 300 / 600 = 0.7, and 600 stores 1.0. The percentage is not written here; it follows
    // from showQuality once the model reports the change. A new mapping must be mirrored by the
    // inverse in showQuality.
    connect(m_qualitySlider, &QSlider::valueChanged, this, [this](int position) {
        const double range = 1.0 - kSliderLowest;
        m_settings.set(setting::jpegQuality, kSliderLowest + range * position / kSliderSteps);
    });
    m_qualityRow = new LabelledRow(
        label(QStringLiteral("Qualidade do JPEG"), QStringLiteral("slider.horizontal.3")), quality);
    file->addRow(m_qualityRow);

    SettingsSection* after = newSection(QStringLiteral("Depois de capturar"));
    after->addRow(
        switchRow(setting::copyOnCapture, label(QStringLiteral("Copiar para a área de transferência"),
                                                QStringLiteral("doc.on.clipboard"))));
    after->addRow(
        switchRow(setting::varalEnabled, label(QStringLiteral("Pendurar no varal"),
                                               QStringLiteral("rectangle.portrait.on.rectangle.portrait"))));
    m_afterSelectionRow =
        pickerRow(setting::afterSelection,
                  label(QStringLiteral("Depois de selecionar"), QStringLiteral("cursorarrow.click.2")),
                  {{AfterSelection::toolbar, QStringLiteral("Mostrar a barra de anotação na tela")},
                   {AfterSelection::editor, QStringLiteral("Abrir o editor")},
                   {AfterSelection::immediate, QStringLiteral("Capturar na hora")}});
    after->addRow(m_afterSelectionRow);
    after->addRow(switchRow(setting::saveOnCapture, label(QStringLiteral("Salvar na pasta"),
                                                          QStringLiteral("square.and.arrow.down"))));
    auto* folder = new QWidget;
    auto* folderLayout = new QHBoxLayout(folder);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    m_folderText = new MiddleElidedLabel(folder);
    // The path takes the stretch, so in a narrow window it is the path that shrinks and is cut in
    // the middle, while the button keeps its size.
    folderLayout->addWidget(m_folderText, 1, Qt::AlignVCenter);
    m_folderButton = new QPushButton(QStringLiteral("Escolher…"), folder);
    connect(m_folderButton, &QPushButton::clicked, this, &CaptureSettings::chooseFolder);
    folderLayout->addWidget(m_folderButton, 0, Qt::AlignVCenter);
    after->addRow(new LabelledRow(label(QStringLiteral("Pasta"), QStringLiteral("folder.fill")), folder));

    SettingsSection* capture = newSection(QStringLiteral("Captura"));
    capture->addRow(switchRow(setting::includeCursor, label(QStringLiteral("Incluir o ponteiro do mouse"),
                                                            QStringLiteral("cursorarrow"))));
    capture->addRow(switchRow(setting::windowShadow, label(QStringLiteral("Sombra nas capturas de janela"),
                                                           QStringLiteral("shadow"))));

    SettingsSection* recording = newSection(
        QStringLiteral("Gravação"),
        QStringLiteral(
            "Escolha a área (ou J para uma janela inteira); para parar, use o botão embaixo da área ou o "
            "mesmo atalho. O arquivo vai para a pasta das capturas e fica copiado, pronto para colar."));
    // The MP4 text is only the starting detail; showRecordingDetail, called at the end of the
    // constructor, replaces it if the stored format is GIF.
    m_recordingRow =
        pickerRow(setting::recordingFormat,
                  label(QStringLiteral("Gravar área como"), QStringLiteral("record.circle"), kMp4Detail),
                  {{RecordingFormat::mp4, QStringLiteral("Vídeo (MP4)")},
                   {RecordingFormat::gif, QStringLiteral("GIF animado")}});
    recording->addRow(m_recordingRow);

    SettingsSection* editor = newSection(QStringLiteral("Editor"));
    editor->addRow(switchRow(setting::copyOnEditorClose,
                             label(QStringLiteral("Ao fechar o editor, copiar a versão editada"),
                                   QStringLiteral("pencil.and.outline"))));
    editor->addRow(switchRow(setting::frameByDefault, label(QStringLiteral("Aplicar moldura em toda captura"),
                                                            QStringLiteral("photo.artframe"))));

    SettingsSection* privacy = newSection(
        QStringLiteral("Privacidade"),
        QStringLiteral(
            "O texto da captura é lido no próprio computador (nada vai para a internet). Se houver e-mail, "
            "CPF, "
            "CNPJ, telefone, cartão ou chave de API, o cartão no varal ganha um aviso laranja para "
            "ocultar com um clique. É uma ajuda: confira sempre antes de enviar."));
    privacy->addRow(
        switchRow(setting::detectSensitive, label(QStringLiteral("Procurar dados sensíveis em toda captura"),
                                                  QStringLiteral("eye.trianglebadge.exclamationmark"))));

    // The key is ignored: each change of a setting recomputes all three, which is cheap and spares
    // a list of which key affects which widget.
    onSettingsChanged([this](const QString&) {
        showQuality();
        showFolder();
        showRecordingDetail();
    });
    // Followers run only on a change, so the stored values have to be shown once by hand.
    showQuality();
    showFolder();
    showRecordingDetail();
}

void CaptureSettings::showQuality() {
    // The quality matters to JPEG alone. Hiding the row leaves the stored quality as it is, so it
    // is back when JPEG is chosen again.
    m_qualityRow->setVisible(m_settings.get(setting::format) == ImageFormat::jpeg);
    const double quality = m_settings.get(setting::jpegQuality);
    // Without the blocker, setValue would emit valueChanged and the slider's handler would write
    // the quality back. A stored 0.2, which the slider cannot show, would then be overwritten with
    // 0.4 just by displaying it.
    const QSignalBlocker block(m_qualitySlider);
    // The inverse of the slider's mapping: 0.7 gives 0.3 / 0.6 * 600 = 300. It is rounded because
    // the division can land just under a whole step, and truncating would move the slider back by
    // one. A quality below 0.4 gives a negative position, which QSlider clamps to 0.
    m_qualitySlider->setValue(
        int(std::lround((quality - kSliderLowest) / (1.0 - kSliderLowest) * kSliderSteps)));
    // The text comes from the stored quality, not from the slider, so 0.2 reads "20%" with the
    // slider at its left end. The fraction is cut off, not rounded: 0.999 reads "99%".
    m_qualityText->setText(QString::number(qint64(quality * 100)) + QStringLiteral("%"));
}

void CaptureSettings::showFolder() {
    // Only the text shown is abbreviated; the setting keeps the path as it was stored.
    m_folderText->setText(platform::service<platform::FileSystem>().abbreviatingWithTilde(
        m_settings.get(setting::saveFolderPath)));
}

void CaptureSettings::showRecordingDetail() {
    // The detail label is a pointer that may be null, in which case there is no text to switch.
    if (KitLabel* detail = m_recordingRow->label()->detailLabel())
        detail->setText(m_settings.get(setting::recordingFormat) == RecordingFormat::gif ? kGifDetail
                                                                                         : kMp4Detail);
}

// Runs the folder dialog and stores its answer. The folder line is not touched here: storing the
// path makes the model report a change, and showFolder then updates it.
void CaptureSettings::chooseFolder() {
    platform::Dialogs::FolderRequest request;
    request.startFolder = expandingTilde(m_settings.get(setting::saveFolderPath));
    request.prompt = QStringLiteral("Escolher");
    request.canCreateFolders = true;
    const auto chosen = platform::service<platform::Dialogs>().chooseFolder(request);
    // Both no answer and an empty path count as a cancelled choice, so an empty save folder is
    // never stored from here.
    if (!chosen || chosen->isEmpty())
        return;
    m_settings.set(setting::saveFolderPath, *chosen);
}

} // namespace orbel::vistrel
