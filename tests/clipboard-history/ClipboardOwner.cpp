// Another program on the X server: owns the clipboard with the given MIME types until it is ended.
// Usage: clipboard-owner [--when-told] <type>=<text> ... ; <type>=@<path> offers the file's bytes.
// With --when-told it starts up, prints "waiting" and takes the clipboard once a line comes in.
// Prints "ready" once it owns the clipboard, "served <type>" each time a reader takes a type,
// "sent a piece" for each piece of a large transfer it sends and "saw another owner" each time it
// has seen another program take the clipboard.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's X11 clipboard says in its debug messages when it sends a piece of a large transfer.
void reportPieces(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg || std::strcmp(context.category, "qt.qpa.clipboard") != 0) {
        qtHandler(type, context, message);
        return;
    }
    if (message.startsWith("sending")) {
        std::puts("sent a piece");
        std::fflush(stdout);
    }
}

class ServedMimeData : public QMimeData {
protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        std::printf("served %s\n", qPrintable(type));
        std::fflush(stdout);
        return QMimeData::retrieveData(type, preferred);
    }
};

} // namespace

int main(int argc, char** argv) {
    QLoggingCategory::setFilterRules("qt.qpa.clipboard.debug=true");
    qtHandler = qInstallMessageHandler(reportPieces);
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool whenTold = !arguments.isEmpty() && arguments.first() == "--when-told";
    if (whenTold)
        arguments.removeFirst();
    auto* mime = new ServedMimeData;
    for (const QString& argument : arguments) {
        const qsizetype split = argument.indexOf('=');
        const QString value = argument.mid(split + 1);
        QFile file(value.mid(1));
        if (value.startsWith('@') && file.open(QIODevice::ReadOnly))
            mime->setData(argument.left(split), file.readAll());
        else
            mime->setData(argument.left(split), value.toUtf8());
    }
    const auto take = [mime] {
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
        std::puts("ready");
        std::fflush(stdout);
    };
    // Qt takes the clipboard with the time of the last event it has seen, which the server
    // ignores when it is earlier than the current owner's: a test tells it to take the clipboard
    // once it has seen that owner come.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !QGuiApplication::clipboard()->ownsClipboard()) {
            std::puts("saw another owner");
            std::fflush(stdout);
        }
    });
    // Told from inside the event loop, so that what Qt does as it starts is done by then.
    QSocketNotifier told(STDIN_FILENO, QSocketNotifier::Read);
    told.setEnabled(whenTold);
    QObject::connect(&told, &QSocketNotifier::activated, [&] {
        told.setEnabled(false);
        take();
    });
    if (whenTold) {
        std::puts("waiting");
        std::fflush(stdout);
    } else
        take();
    return app.exec();
}
