#include "Platform/Linux/QtTranslations.h"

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
