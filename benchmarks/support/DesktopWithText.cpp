/*
 * Paints a fixed synthetic screen into an in-memory image with one painter, working from back to
 * front. The background and top bar come first, then the white window with its sidebar, list and
 * reading pane, then the terminal beside it. Pen and font carry over from one section to the next,
 * so the sections depend on their order. Coordinates and strings are constants, which leaves font
 * rendering as what can differ between machines.
 */
#include "DesktopWithText.h"

#include <QFont>
#include <QPainter>

namespace orbel::bench {

namespace {

// The size is set in pixels rather than points, so the text keeps its height whatever DPI the
// platform reports.
QFont font(int pixelSize, bool bold = false) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace

QImage desktopWithText() {
    QImage image(2560, 1440, QImage::Format_RGB32);
    image.fill(QColor(58, 74, 96));
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRect(0, 0, 2560, 28), QColor(235, 235, 235));
    p.setPen(QColor(20, 20, 20));
    p.setFont(font(13));
    p.drawText(16, 19, "Arquivo   Editar   Visualizar   Mensagem   Janela   Ajuda");
    p.drawText(2330, 19, "qua 14:32");

    const QRect window(80, 70, 1700, 1200);
    p.fillRect(window, Qt::white);
    p.fillRect(QRect(window.left(), window.top(), 260, window.height()), QColor(242, 242, 246));
    p.setFont(font(13, true));
    p.drawText(window.left() + 20, window.top() + 40, "Caixas de correio");
    p.setFont(font(13));
    const char* folders[] = {"Entrada", "Enviados", "Rascunhos", "Arquivo", "Lixo", "Importantes", "Faturas"};
    int y = window.top() + 75;
    // Baselines start at 145 and step by 28, which puts the seventh folder at 313.
    for (const char* folder : folders) {
        p.drawText(window.left() + 32, y, QString::fromUtf8(folder));
        y += 28;
    }

    const int listLeft = window.left() + 280;
    // Row tops run from 90 to 1144 in steps of 62; the last row's third line lands at 1196, inside
    // the window, which ends at 1269. The due dates run from 10/04 to 27/04.
    for (int i = 0; i < 18; ++i) {
        const int top = window.top() + 20 + i * 62;
        p.setFont(font(13, true));
        p.drawText(listLeft, top + 18, QString::fromUtf8("Equipe Financeira %1").arg(i + 1));
        p.setFont(font(12));
        p.drawText(listLeft, top + 36,
                   QString::fromUtf8("Fatura de março disponível — vencimento em %1/04").arg(10 + i));
        p.setPen(QColor(120, 120, 120));
        p.drawText(listLeft, top + 52,
                   QString::fromUtf8("cobranca%1@empresa.com.br · CPF 123.456.789-09").arg(i));
        // Back to the dark pen for the next row's heading; after the last row the reading pane
        // relies on it too.
        p.setPen(QColor(20, 20, 20));
    }

    const int paneLeft = window.left() + 760;
    p.setFont(font(24, true));
    p.drawText(paneLeft, window.top() + 50, QString::fromUtf8("Confirmação de pagamento"));
    p.setFont(font(14));
    const char* paragraph[] = {
        "Olá Maria, recebemos a sua solicitação de reembolso referente à compra do dia 12.",
        "O valor de R$ 1.249,90 será creditado na conta informada em até cinco dias úteis.",
        "Caso tenha dúvidas, responda a esta mensagem ou ligue para (11) 98765-4321.",
        "Atenciosamente, equipe de atendimento — Tavrin Orbel Serviços Ltda.",
    };
    y = window.top() + 100;
    // A block takes 4 × 22 + 18 = 106 pixels, so the six start at 170, 276 and so on up to 700.
    for (int block = 0; block < 6; ++block) {
        for (const char* line : paragraph) {
            p.drawText(paneLeft, y, QString::fromUtf8(line));
            y += 22;
        }
        y += 18;
    }

    const QRect terminal(1840, 70, 680, 900);
    p.fillRect(terminal, QColor(30, 30, 36));
    p.setPen(QColor(210, 230, 210));
    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(13);
    p.setFont(mono);
    const char* session[] = {
        "$ git status",
        "On branch main",
        "Your branch is up to date with 'origin/main'.",
        "$ ls -la src/",
        "drwxr-xr-x  5 maria staff  160 Mar 12 10:02 .",
        "-rw-r--r--  1 maria staff 2381 Mar 12 09:58 main.cpp",
        "$ ssh deploy@10.0.12.7",
        "Last login: Tue Mar 11 18:22:04 2025 from 192.168.0.14",
        "deploy@servidor:~$ tail -f /var/log/app.log",
        "10:03:11 INFO  usuario maria@example.com.br autenticado",
        "10:03:15 WARN  tentativa com CPF 123.456.789-09 recusada",
        "$ curl -s https://api.exemplo.com.br/v1/itens/1000",
        "{\"nome\": \"Cadeira de escritório\", \"preco\": 899.90}",
    };
    y = terminal.top() + 24;
    // Thirteen lines drawn three times, 21 pixels apart, end at baseline 892, above the terminal's
    // lower edge at 969.
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (const char* line : session) {
            p.drawText(terminal.left() + 12, y, QString::fromUtf8(line));
            y += 21;
        }
    }
    return image;
}

} // namespace orbel::bench
