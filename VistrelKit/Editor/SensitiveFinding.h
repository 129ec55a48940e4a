#pragma once

#include "Annotation.h"
#include "OrbelCore/RawEnum.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace orbel::vistrel {

// One piece of sensitive text found in a capture.
struct SensitiveFinding {
    enum class Kind { email, cpf, cnpj, phone, card, secret, ip };

    Kind kind = Kind::email;
    // The area of the matched text, in image points (origin top-left, y down).
    QRectF rect;
    QString text;

    // How far a redaction may fall short of a finding on each side and still cover it.
    static constexpr double kCoverMargin = 2;

    // Whether some redaction among `annotations`, grown by kCoverMargin on every side, contains the
    // whole of this finding's rectangle.
    bool isCovered(const QList<Annotation>& annotations) const;
    // How many of `findings` no redaction among `annotations` covers.
    static int uncoveredCount(const QList<SensitiveFinding>& findings, const QList<Annotation>& annotations);

    friend bool operator==(const SensitiveFinding& a, const SensitiveFinding& b);
};

// By raw value.
size_t qHash(SensitiveFinding::Kind kind, size_t seed = 0);

} // namespace orbel::vistrel

namespace orbel {

template <> struct EnumTable<vistrel::SensitiveFinding::Kind> {
    using K = vistrel::SensitiveFinding::Kind;
    static constexpr std::array cases{
        std::pair{K::email, "email"}, std::pair{K::cpf, "cpf"},   std::pair{K::cnpj, "cnpj"},
        std::pair{K::phone, "phone"}, std::pair{K::card, "card"}, std::pair{K::secret, "secret"},
        std::pair{K::ip, "ip"},
    };
};

} // namespace orbel
