#include "Platform/Linux/QtTranslations.h"
#include "Platform/Linux/LinuxAppInfo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

// The program's texts and Qt's are Brazilian Portuguese: a locale that declares no language
// (C, POSIX) gets those, not the English of the few texts that have an English form.
TEST(PreferredLanguagesTest, ALocaleWithoutALanguageGetsTheProgramsOwn) {
    struct Case {
        QStringList system;
        QStringList preferred;
    };
    const Case cases[] = {
        {{"C"}, {"pt-BR"}},
        {{"POSIX"}, {"pt-BR"}},
        {{}, {"pt-BR"}},
        {{"en-US", "en-Latn-US", "en"}, {"en-US", "en-Latn-US", "en"}},
        {{"pt-BR", "pt"}, {"pt-BR", "pt"}},
        {{"de-DE", "de"}, {"de-DE", "de"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system.join(',').toStdString());
        EXPECT_EQ(LinuxAppInfo::preferredLanguagesFrom(c.system), c.preferred);
    }
}

// Qt's own dialogs and key names read in the program's language once the translations are in.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm"))
            GTEST_SKIP() << "needs qt6-translations-l10n";
        installQtTranslations(*qApp);
    }
    // Other tests of this program expect Qt's texts as they come.
    void TearDown() override {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_F(QtTranslationsTest, DialogsAndKeyNamesSpeakPortuguese) {
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Cancelar");

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(box->button(QDialogButtonBox::Save)->text(), "&Salvar");

    EXPECT_EQ(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_V).toString(QKeySequence::NativeText),
              "Super+Shift+V");
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Space).toString(QKeySequence::NativeText), "Ctrl+Espaço");
}

} // namespace
} // namespace orbel::platform::linuxbackend
