#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

namespace orbel::test {

// A whole 2560×1440 screen taken by a terminal of 120 lines of a service's log at 1x (10 px
// monospace, a line every 12 px), black on white as xterm draws it. Each line carries one piece
// of data a user may not want to share, the kinds in turn.
struct TerminalScreen {
    QImage image;
    // "kind:text" of every piece planted, line by line.
    QStringList planted;
    // Line n fills the rows from n × kPitch to the next line's.
    static constexpr int kPitch = 12;
};

inline TerminalScreen terminalScreen() {
    constexpr int kLines = 120;
    constexpr int kPitch = TerminalScreen::kPitch;
    TerminalScreen screen{QImage(2560, 1440, QImage::Format_RGB32), {}};
    screen.image.fill(Qt::white);
    QPainter painter(&screen.image);
    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(10);
    painter.setFont(mono);
    painter.setPen(Qt::black);
    for (int i = 0; i < kLines; ++i) {
        QString kind;
        QString data;
        switch (i % 6) {
        case 0:
            kind = "email";
            data = QString("cliente%1@exemplo.com.br").arg(i);
            break;
        case 1:
            kind = "card";
            data = "4111 1111 1111 1111";
            break;
        case 2:
            kind = "cpf";
            data = "123.456.789-09";
            break;
        case 3:
            kind = "phone";
            data = QString("(11) 9%1-%2").arg(1000 + i).arg(5000 + i);
            break;
        case 4:
            kind = "secret";
            data = QString("AKIA7QX2MZ4RB8K%1").arg(10000 + i);
            break;
        default:
            kind = "ip";
            data = QString("10.0.%1.%2").arg(i).arg(i * 7 % 250);
            break;
        }
        screen.planted << kind + ":" + data;
        const QString line = QString("10:%1:%2 INFO  worker-%3 pedido %4 processado em %5 ms; dado %6; "
                                     "fila de saida com %7 itens, proxima tentativa agendada")
                                 .arg(i / 2 % 60, 2, 10, QChar('0'))
                                 .arg(i * 13 % 60, 2, 10, QChar('0'))
                                 .arg(i % 8)
                                 .arg(70000 + i * 37)
                                 .arg(12 + i * 7 % 300)
                                 .arg(data)
                                 .arg(i * 3 % 40);
        painter.drawText(4, 10 + i * kPitch, line);
    }
    return screen;
}

} // namespace orbel::test
