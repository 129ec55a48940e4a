// Text and code recognition of a full 2560×1440 screen at 1x, the size of a whole-screen capture,
// beside the tesseract command line reading the same image with the same languages.
#include "Platform/Linux/LinuxRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/TesseractTextReader.h"
#include "Platform/Linux/ZXingBarcodeReader.h"

#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

using namespace orbel::platform;
using linuxbackend::TesseractTextReader;

QFont font(int pixelSize, bool bold = false) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A desktop with a mail-like window: title bar, sidebar, a message list, a reading pane and a
// dark terminal, in the 11 to 24 px text of a 1x screen.
QImage screen() {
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
    for (const char* folder : folders) {
        p.drawText(window.left() + 32, y, QString::fromUtf8(folder));
        y += 28;
    }

    const int listLeft = window.left() + 280;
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
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (const char* line : session) {
            p.drawText(terminal.left() + 12, y, QString::fromUtf8(line));
            y += 21;
        }
    }
    return image;
}

std::vector<TextObservation> recognize(Recognition& recognition, const QImage& image) {
    std::vector<TextObservation> lines;
    QEventLoop loop;
    recognition.recognizeText(image, [&](std::vector<TextObservation> found) {
        lines = std::move(found);
        loop.quit();
    });
    loop.exec();
    return lines;
}

// The service as the program uses it, engines already loaded by an earlier request.
void BM_RecognizeTextOfScreen(benchmark::State& state) {
    static const QImage image = screen();
    if (!TesseractTextReader::languageDataAvailable()) {
        state.SkipWithError("Tesseract language data por+eng is not installed");
        return;
    }
    auto scheduler = std::make_shared<linuxbackend::LinuxScheduler>();
    linuxbackend::LinuxRecognition recognition(scheduler, nullptr);
    recognize(recognition, image);
    std::size_t lines = 0;
    for (auto _ : state)
        lines = recognize(recognition, image).size();
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["cores"] = QThread::idealThreadCount();
}
BENCHMARK(BM_RecognizeTextOfScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer: `tesseract <png> <out> -l por+eng` on the same screen, process start included. Its
// OpenMP threads spin for minutes on a loaded machine, so it runs single-threaded, its fastest here.
void BM_TesseractCommandLineOnScreen(benchmark::State& state) {
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty()) {
        state.SkipWithError("the tesseract command (package tesseract-ocr) is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("screen.png"));
    screen().save(png);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    const QStringList arguments{png, dir.filePath(QStringLiteral("out")), QStringLiteral("-l"),
                                QString::fromLatin1(TesseractTextReader::languages())};
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tesseract, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("the tesseract command failed");
            return;
        }
    }
}
BENCHMARK(BM_TesseractCommandLineOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DetectBarcodesOfScreen(benchmark::State& state) {
    static const QImage image = screen();
    for (auto _ : state) {
        const auto codes = linuxbackend::readBarcodes(image);
        benchmark::DoNotOptimize(codes.data());
    }
}
BENCHMARK(BM_DetectBarcodesOfScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
