// Another program on the X server: owns the clipboard with the given MIME types until it is ended.
// Usage: clipboard-owner <type>=<text> ... ; <type>=@<path> offers the file's bytes.
// Prints "ready" once it owns the clipboard and "served <type>" each time a reader takes a type.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

namespace {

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
