#include "VistrelKit/Editor/SensitiveDetector.h"

#include "tests/support/SimTest.h"

#include <QColor>

#include <cmath>

#include <optional>
#include <string>
#include <vector>

namespace orbel::vistrel {
namespace {

using Kind = SensitiveFinding::Kind;
using platform::TextObservation;
using platform::sim::SimRecognition;

// "kind:text" for each finding, in order; reads well in a failure message.
std::vector<std::string> described(const QList<SensitiveFinding>& findings) {
    std::vector<std::string> out;
    for (const SensitiveFinding& f : findings)
        out.push_back(rawValue(f.kind).toStdString() + ":" + f.text.toStdString());
    return out;
}

std::vector<std::string> foundIn(const QString& line) {
    return described(SensitiveDetector::findings({SimRecognition::line(line, QRectF(0.05, 0.4, 0.9, 0.1))},
                                                 QSizeF(1000, 500)));
}

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

struct PatternCase {
    const char* line;
    std::vector<std::string> found;
};

void runCases(const std::vector<PatternCase>& cases) {
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(foundIn(QString::fromUtf8(c.line)), c.found);
    }
}

class SensitiveDetectorTest : public test::SimTest {};

TEST_F(SensitiveDetectorTest, EmailAddresses) {
    runCases({
        {"Contato: maria.silva@example.com.br", {"email:maria.silva@example.com.br"}},
        {"escreva para user+tag_1%x@sub-domain.example.io.", {"email:user+tag_1%x@sub-domain.example.io"}},
        {"a@b.c", {}},
        {"sem arroba example.com", {}},
        {"ana@x.com e bia@y.org", {"email:ana@x.com", "email:bia@y.org"}},
    });
}

TEST_F(SensitiveDetectorTest, KeysAndTokens) {
    runCases({
        {"token ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8 ok",
         {"secret:ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8"}},
        {"OPENAI_KEY=sk-proj-Ab12Cd34Ef56Gh78Ij90Kl", {"secret:sk-proj-Ab12Cd34Ef56Gh78Ij90Kl"}},
        {"slack xoxb-1234567890-abcdef", {"secret:xoxb-1234567890-abcdef"}},
        {"aws AKIAIOSFODNN7EXAMPLE", {"secret:AKIAIOSFODNN7EXAMPLE"}},
        {"aws AKIAIOSFODNN7EXAMPL", {}},
        {"sk-curta", {}},
        {"Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0",
         {"secret:eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0"}},
        {"md5 d41d8cd98f00b204e9800998ecf8427e", {"secret:d41d8cd98f00b204e9800998ecf8427e"}},
        {"md5 d41d8cd98f00b204e9800998ecf8427", {}},
        {"MD5 D41D8CD98F00B204E9800998ECF8427E", {}},
        {"secret wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
         {"secret:wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"}},
        {"secret wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKE", {}},
    });
}

TEST_F(SensitiveDetectorTest, CnpjNeedsItsCheckDigitsOrASlash) {
    runCases({
        {"CNPJ 11.222.333/0001-81", {"cnpj:11.222.333/0001-81"}},
        {"CNPJ 11.222.333/0001-82", {"cnpj:11.222.333/0001-82"}},
        {"CNPJ 11222333000181", {"cnpj:11222333000181"}},
        // A wrong check digit and no separators: neither CNPJ nor CPF, and its Luhn sum fails.
        {"CNPJ 11222333000182", {}},
        // A wrong check digit leaves the number free for later kinds: this one passes Luhn.
        {"CNPJ 11222333000187", {"card:11222333000187"}},
        // Valid as a CNPJ and by Luhn: reported once, as the earlier kind.
        {"CNPJ 11222333003520", {"cnpj:11222333003520"}},
    });
}

TEST_F(SensitiveDetectorTest, CpfNeedsItsCheckDigitsOrTheUsualFormat) {
    runCases({
        {"CPF 123.456.789-09", {"cpf:123.456.789-09"}},
        {"CPF 12345678909", {"cpf:12345678909"}},
        {"CPF 123.456.789-00", {"cpf:123.456.789-00"}},
        {"CPF 12345678900", {}},
        {"CPF 123456789-00", {}},
        {"CPF 111.111.111-11", {"cpf:111.111.111-11"}},
        {"CPF 11111111111", {}},
        {"CPF:123.456.789-09.", {"cpf:123.456.789-09"}},
        {"CPF123.456.789-09", {}},
        {"CPF 123.456.789-091", {}},
        // Digits of another script count by their value.
        {"CPF ١٢٣.٤٥٦.٧٨٩-٠٩", {"cpf:١٢٣.٤٥٦.٧٨٩-٠٩"}},
        {"CPF ١٢٣٤٥٦٧٨٩٠٩", {"cpf:١٢٣٤٥٦٧٨٩٠٩"}},
    });
}

TEST_F(SensitiveDetectorTest, CardNumbersNeedTheLuhnSum) {
    runCases({
        {"Cartão 4111 1111 1111 1111", {"card:4111 1111 1111 1111"}},
        {"Cartão 4111 1111 1111 1112", {}},
        {"Cartão 4111-1111-1111-1111 val 12/30", {"card:4111-1111-1111-1111"}},
        {"5555555555554444", {"card:5555555555554444"}},
        {"Amex 3782 822463 10005", {"card:3782 822463 10005"}},
        // Two separators in a row end the number: twelve digits are too few.
        {"4111  1111 1111 1111", {}},
        {"411111111111111111111", {}},
    });
}

TEST_F(SensitiveDetectorTest, TelephoneNumbersNeedASeparator) {
    runCases({
        {"Tel. (11) 98765-4321", {"phone:(11) 98765-4321"}},
        {"WhatsApp +55 11 98765-4321", {"phone:+55 11 98765-4321"}},
        {"fixo 11 3456-7890", {"phone:11 3456-7890"}},
        {"11987654321", {}},
        {"ramal 3456-7890", {}},
    });
}

TEST_F(SensitiveDetectorTest, IpAddresses) {
    runCases({
        {"servidor 192.168.0.1", {"ip:192.168.0.1"}},
        {"10.0.0.255:8080", {"ip:10.0.0.255"}},
        {"256.1.1.1", {}},
        {"versão 1.2.3", {}},
    });
}

TEST_F(SensitiveDetectorTest, EarlierKindsWinOverlapsAndALineListsFindingsByKindThenPosition) {
    runCases({
        // A valid CPF with 9 as its third digit also reads as a mobile number after the country code.
        {"+55 12945678020", {"cpf:12945678020"}},
        {"+55 11987654321", {"phone:+55 11987654321"}},
        {"12945678020", {"cpf:12945678020"}},
        // Hexadecimal enough for a token, but part of an address.
        {"d41d8cd98f00b204e9800998ecf8427e@example.com",
         {"email:d41d8cd98f00b204e9800998ecf8427e@example.com"}},
        {"Contato maria@example.com CPF 123.456.789-09", {"email:maria@example.com", "cpf:123.456.789-09"}},
        {"CPF 123.456.789-09, tel (11) 98765-4321, e-mail ana@ex.com, IP 10.1.2.3",
         {"email:ana@ex.com", "cpf:123.456.789-09", "phone:(11) 98765-4321", "ip:10.1.2.3"}},
    });
}

TEST_F(SensitiveDetectorTest, BoxesComeFromTheUtf16RangeOfTheMatch) {
    // An emoji takes two UTF-16 units: 14 units over 0.0..0.7 give each unit 0.05 of the width.
    const QString text = QString::fromUtf8("😀 ana@exe.com");
    ASSERT_EQ(text.size(), 14);
    const auto found = SensitiveDetector::findings({SimRecognition::line(text, QRectF(0.0, 0.5, 0.7, 0.1))},
                                                   QSizeF(200, 100));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].text, "ana@exe.com");
    // Units 3..14: x 0.15, width 0.55; the top of the box is 1 - 0.6 of the height.
    expectRect(found[0].rect, QRectF(30 - 3, 40 - 2, 110 + 6, 10 + 4));
}

TEST_F(SensitiveDetectorTest, AMatchWithoutABoxIsSkipped) {
    // No character of the e-mail has a known place; the rest of the line is still searched.
    const QString text = "ana@exe.com 192.168.0.1";
    std::vector<QRectF> boxes(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 12; i < text.size(); ++i)
        boxes[static_cast<std::size_t>(i)] = QRectF(0.04 * static_cast<double>(i), 0.1, 0.04, 0.1);
    TextObservation line;
    line.candidates.emplace_back(text, boxes);
    EXPECT_EQ(described(SensitiveDetector::findings({line}, QSizeF(100, 100))),
              (std::vector<std::string>{"ip:192.168.0.1"}));
}

TEST_F(SensitiveDetectorTest, AnalyzeConvertsBoxesToCapturePointsAndKeepsEveryLine) {
    // 400 x 200 pixels at 2 pixels per point: 200 x 100 points.
    QImage capture(400, 200, QImage::Format_RGB32);
    capture.fill(QColor(250, 250, 250));
    TextObservation unread;
    unread.boundingBox = QRectF(0.1, 0.5, 0.5, 0.1);
    // 20 characters over 0.1..0.9: each takes 0.04 of the width.
    sim.recognition->scriptText(capture,
                                {
                                    SimRecognition::line("Contato: ana@exe.com", QRectF(0.1, 0.2, 0.8, 0.1)),
                                    unread,
                                    SimRecognition::line("ana@exe.com", QRectF(0.0, 0.8, 0.55, 0.2)),
                                    SimRecognition::line("nada aqui", QRectF(0.0, 0.0, 0.5, 0.1)),
                                });
    std::optional<QList<SensitiveFinding>> found;
    int answers = 0;
    SensitiveDetector::analyze(capture, 2, [&](QList<SensitiveFinding> result) {
        found = std::move(result);
        ++answers;
    });
    EXPECT_FALSE(found) << "the answer waits for recognition";
    sim.scheduler->drain();
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2) << testing::PrintToString(described(*found));
    EXPECT_EQ((*found)[0].kind, Kind::email);
    EXPECT_EQ((*found)[0].text, "ana@exe.com");
    // Characters 9..20: x 0.46, width 0.44; top 1 - 0.3; grown 3 points across and 2 up and down.
    expectRect((*found)[0].rect, QRectF(92 - 3, 70 - 2, 88 + 6, 10 + 4));
    // The same address on another line is found again; this one reaches the top edge.
    EXPECT_EQ((*found)[1].text, "ana@exe.com");
    expectRect((*found)[1].rect, QRectF(0 - 3, 0 - 2, 110 + 6, 20 + 4));
}

TEST_F(SensitiveDetectorTest, AnalyzeReadsAPixelScaleBelowOneAsOne) {
    QImage capture(300, 100, QImage::Format_RGB32);
    capture.fill(Qt::white);
    sim.recognition->scriptText(capture, {SimRecognition::line("192.168.0.1", QRectF(0.0, 0.0, 1.0, 1.0))});
    for (const double scale : {0.0, -2.0, std::nan("")}) {
        SCOPED_TRACE(scale);
        std::optional<QList<SensitiveFinding>> found;
        SensitiveDetector::analyze(capture, scale, [&](QList<SensitiveFinding> result) { found = result; });
        sim.scheduler->drain();
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), 1);
        expectRect(found->front().rect, QRectF(-3, -2, 306, 104));
    }
}

TEST_F(SensitiveDetectorTest, AnalyzeOfAnImageWithoutTextFindsNothing) {
    QImage capture(50, 50, QImage::Format_RGB32);
    capture.fill(Qt::black);
    std::optional<QList<SensitiveFinding>> found;
    SensitiveDetector::analyze(capture, 1, [&](QList<SensitiveFinding> result) { found = result; });
    sim.scheduler->drain();
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->empty());
}

Annotation annotation(AnnotationKind kind, QPointF start, QPointF end) {
    Annotation a;
    a.kind = kind;
    a.start = start;
    a.end = end;
    return a;
}

SensitiveFinding finding(Kind kind, const QRectF& rect) {
    return SensitiveFinding{kind, rect, QStringLiteral("x")};
}

TEST_F(SensitiveDetectorTest, SuggestionsSkipFindingsAnExistingRedactionCovers) {
    // Drawn from its bottom-right corner: spans 100..200 x 100..130, covers 98..202 x 98..132.
    const QList<Annotation> existing = {
        annotation(AnnotationKind::redact, QPointF(200, 130), QPointF(100, 100)),
        annotation(AnnotationKind::rectangle, QPointF(0, 0), QPointF(1000, 1000)),
    };
    const QList<SensitiveFinding> findings = {
        finding(Kind::email, QRectF(101, 101, 90, 20)),  finding(Kind::cpf, QRectF(98, 98, 104, 34)),
        finding(Kind::phone, QRectF(100, 100, 103, 30)), // 3 points past the right edge
        finding(Kind::ip, QRectF(300, 300, 40, 10)),     // only under a plain rectangle
        finding(Kind::ip, QRectF(300, 300, 40, 10)),     // the same again: not checked against suggestions
    };
    const QList<Annotation> suggested = SensitiveDetector::suggestions(findings, existing);
    ASSERT_EQ(suggested.size(), 3);
    const QRectF expected[] = {findings[2].rect, findings[3].rect, findings[4].rect};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Annotation& a = suggested[i];
        EXPECT_EQ(a.kind, AnnotationKind::redact);
        EXPECT_EQ(a.start, expected[i].topLeft());
        EXPECT_EQ(a.end, expected[i].bottomRight());
        EXPECT_EQ(a.color, RGBA::black);
        EXPECT_EQ(a.size, StrokeSize::medium);
        EXPECT_FALSE(a.filled);
        EXPECT_TRUE(a.text.isEmpty());
        EXPECT_EQ(a.number, 0);
        EXPECT_EQ(a.redactStyle, RedactStyle::pixelate) << "a phone number and IP addresses";
        EXPECT_TRUE(a.suggested);
        EXPECT_FALSE(a.id.isNull());
    }
    EXPECT_NE(suggested[1].id, suggested[2].id);
    EXPECT_TRUE(SensitiveDetector::suggestions({}, existing).empty());

    // What it suggests covers what it was made for.
    for (const SensitiveFinding& f : findings)
        EXPECT_TRUE(f.isCovered(existing + suggested));
}

TEST_F(SensitiveDetectorTest, SuggestionsHideNumbersAndSecretsUnderASolidBar) {
    // A pixelated short number can often still be read; e-mail, phone and IP stay pixelated.
    const std::pair<Kind, RedactStyle> cases[] = {
        {Kind::card, RedactStyle::solid},     {Kind::cpf, RedactStyle::solid},
        {Kind::cnpj, RedactStyle::solid},     {Kind::secret, RedactStyle::solid},
        {Kind::email, RedactStyle::pixelate}, {Kind::phone, RedactStyle::pixelate},
        {Kind::ip, RedactStyle::pixelate},
    };
    for (const auto& [kind, style] : cases) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        const QList<Annotation> suggested =
            SensitiveDetector::suggestions({finding(kind, QRectF(10, 10, 80, 12))}, {});
        ASSERT_EQ(suggested.size(), 1);
        EXPECT_EQ(suggested[0].redactStyle, style);
    }
}

TEST_F(SensitiveDetectorTest, SummaryCountsEachKindMostFrequentFirst) {
    const QRectF r(0, 0, 10, 10);
    struct Case {
        QList<Kind> kinds;
        QString summary;
    };
    const Case cases[] = {
        {{}, ""},
        {{Kind::phone, Kind::email, Kind::phone, Kind::phone}, "3 telefone, 1 e-mail"},
        {{Kind::cpf, Kind::email, Kind::email}, "2 e-mail, 1 CPF"},
        {{Kind::ip, Kind::card, Kind::card, Kind::secret, Kind::secret, Kind::secret},
         "3 chave ou token, 2 cartão, 1 endereço IP"},
        {{Kind::cnpj}, "1 CNPJ"},
        {{Kind::cpf, Kind::cpf, Kind::cpf, Kind::cpf, Kind::cpf, Kind::cpf, Kind::cpf, Kind::cpf, Kind::cpf,
          Kind::cpf, Kind::cpf, Kind::cpf},
         "12 CPF"},
    };
    for (const Case& c : cases) {
        QList<SensitiveFinding> findings;
        for (const Kind kind : c.kinds)
            findings.append(finding(kind, r));
        EXPECT_EQ(SensitiveDetector::summary(findings), c.summary);
    }
}

} // namespace
} // namespace orbel::vistrel
