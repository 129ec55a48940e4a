// Another program on the X server: owns the clipboard with the given MIME types until it is ended.
// Usage: clipboard-owner <type>=<text> ...
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    auto* mime = new QMimeData;
    for (const QString& argument : app.arguments().mid(1)) {
        const qsizetype split = argument.indexOf('=');
        mime->setData(argument.left(split), argument.mid(split + 1).toUtf8());
    }
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
