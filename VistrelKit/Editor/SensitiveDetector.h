#pragma once

#include "Annotation.h"
#include "SensitiveFinding.h"

#include "Platform/Recognition.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace orbel::vistrel {

// Finds data a user may not want to share (e-mail addresses, keys and tokens, CNPJ, CPF, card and
// telephone numbers, IP addresses) in the text recognised in a capture, proposes redactions for
// it and names it in one short phrase. Stateless.
class SensitiveDetector {
public:
    SensitiveDetector() = delete;

    // Grown around each recognised box so that a redaction hides the whole ink of the text.
    static constexpr double kHorizontalGrowth = 3;
    static constexpr double kVerticalGrowth = 2;

    // Recognises the text of the whole capture and answers, once and on the main thread, with
    // what it found: rectangles in capture points (origin top-left, y down), by line, within a
    // line by kind in detection order, within a kind by position.
    // The check a capture runs on its own passes `backgroundCheck`; one whose `cancelled` is set
    // never answers.
    static void analyze(const QImage& image, double pixelScale,
                        std::function<void(QList<SensitiveFinding>)> done,
                        platform::RecognitionUse use = platform::RecognitionUse::explicitRequest,
                        platform::Recognition::Cancellation cancelled = {});

    // The matching step of `analyze` on lines already recognised in an image of `pointSize`.
    // On a line, text taken by an earlier kind is not reported again as a later one.
    static QList<SensitiveFinding> findings(const std::vector<platform::TextObservation>& lines,
                                            const QSizeF& pointSize);

    // The redaction style suggested for a kind of finding: solid for card, CPF and CNPJ numbers
    // and secrets, pixelated for the rest.
    static RedactStyle suggestedStyle(SensitiveFinding::Kind kind);

    // One new redaction, marked as suggested, for every finding that no redaction among
    // `existing` already covers; in the order of the findings.
    static QList<Annotation> suggestions(const QList<SensitiveFinding>& findings,
                                         const QList<Annotation>& existing);

    // "3 telefone, 1 e-mail": the count of each kind, most frequent first; "" for no findings.
    static QString summary(const QList<SensitiveFinding>& findings);
};

} // namespace orbel::vistrel
