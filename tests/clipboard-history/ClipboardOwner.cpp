// Another program on the X server: owns the clipboard with the given MIME types until it is ended.
// Usage: clipboard-owner <type>=<text> ... ; <type>=@<path> offers the file's bytes.
// Prints "ready" once it owns the clipboard, "served <type>" each time a reader takes a type and
// "sent a piece" for each piece of a large transfer it sends.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>

#include <cstdio>
#include <cstring>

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
    auto* mime = new ServedMimeData;
    for (const QString& argument : app.arguments().mid(1)) {
        const qsizetype split = argument.indexOf('=');
        const QString value = argument.mid(split + 1);
        QFile file(value.mid(1));
        if (value.startsWith('@') && file.open(QIODevice::ReadOnly))
            mime->setData(argument.left(split), file.readAll());
        else
            mime->setData(argument.left(split), value.toUtf8());
    }
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
