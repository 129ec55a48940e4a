#pragma once

#include "VistrelKit/Editor/Annotation.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

// Small builders shared by the drawing and export suites.
namespace orbel::vistrel::fixtures {

inline Annotation mark(AnnotationKind kind, QPointF start, QPointF end = {}, RGBA color = RGBA::red,
                       StrokeSize size = StrokeSize::medium) {
    Annotation a;
    a.kind = kind;
    a.start = start;
    a.end = end;
    a.color = color;
    a.size = size;
    return a;
}

inline Annotation redaction(QRectF rect, RedactStyle style) {
    Annotation a = mark(AnnotationKind::redact, rect.topLeft(), rect.bottomRight(), RGBA::black);
    a.redactStyle = style;
    return a;
}

inline Annotation text(QPointF at, const QString& words, bool filled, RGBA color = RGBA::red,
                       StrokeSize size = StrokeSize::medium) {
    Annotation a = mark(AnnotationKind::text, at, at, color, size);
    a.text = words;
    a.filled = filled;
    return a;
}

inline Annotation counter(QPointF centre, qint64 number, RGBA color = RGBA::red,
                          StrokeSize size = StrokeSize::medium) {
    Annotation a = mark(AnnotationKind::counter, centre, centre, color, size);
    a.number = number;
    return a;
}

// A plain image of one colour.
inline QImage solid(int width, int height, QColor color, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// Something that looks like a window with text on it, `width` × `height` pixels, drawn at
// `scale` pixels per point.
inline QImage fakeWindow(int width, int height, double scale = 1) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 248));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const double w = width / scale;
    const double h = height / scale;
    p.fillRect(QRectF(0, 0, w, 36), QColor(225, 228, 235));
    const QColor lights[] = {QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lights[i]);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(18 + 20 * i, 18), 6, 6);
    }
    p.fillRect(QRectF(0, 36, 180, h - 36), QColor(236, 238, 243));
    QFont font;
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(40, 40, 48));
    const char* menu[] = {"Caixa de entrada", "Enviados", "Rascunhos", "Arquivo", "Lixeira"};
    for (int i = 0; i < 5; ++i)
        p.drawText(QPointF(20, 70 + 28 * i), QString::fromUtf8(menu[i]));
    for (int row = 0; row < 14; ++row) {
        const double y = 56 + 30 * row;
        if (y > h - 20)
            break;
        p.drawText(
            QPointF(200, y),
            QStringLiteral("ana.souza@exemplo.com.br  CPF 123.456.789-09  R$ %1,00").arg(1200 + 37 * row));
    }
    p.fillRect(QRectF(w - 220, 60, 190, 120), QColor(0, 122, 255));
    p.setPen(Qt::white);
    p.drawText(QRectF(w - 220, 60, 190, 120), Qt::AlignCenter, QStringLiteral("Enviar"));
    return image;
}

} // namespace orbel::vistrel::fixtures
