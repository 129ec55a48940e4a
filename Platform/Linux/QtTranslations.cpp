#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orbel::platform::linuxbackend {

namespace {

constexpr auto kProgramLanguage = "pt_BR";

// Super is what the desktop, its keyboard settings and its users call the key.
class KeyNameTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(sourceText, "Meta") == 0)
            return QStringLiteral("Super");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

void installQtTranslations(QCoreApplication& application) {
    auto* qtTexts = new QTranslator(&application);
    if (qtTexts->load(QStringLiteral("qtbase_") + kProgramLanguage,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
    // Installed last, so it is asked first.
    QCoreApplication::installTranslator(new KeyNameTranslator(&application));
}

} // namespace orbel::platform::linuxbackend
