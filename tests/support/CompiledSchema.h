#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orbel::test {

// One of the desktop's installed GSettings schemas ("org.gnome.shell"), compiled into a test's
// scratch folder so that it opens there with its values in a keyfile of the test's own.
inline QString installedSchema(const QString& name) {
    return "/usr/share/glib-2.0/schemas/" + name + ".gschema.xml";
}

// Whether the schema and its compiler are installed.
inline bool schemaCompilable(const QString& name) {
    return !QStandardPaths::findExecutable("glib-compile-schemas").isEmpty() &&
           QFile::exists(installedSchema(name));
}

// Copies the schema into `folder` and compiles it there; false when either step failed.
inline bool compileSchema(const QString& name, const QString& folder) {
    return QDir().mkpath(folder) &&
           QFile::copy(installedSchema(name), folder + "/" + name + ".gschema.xml") &&
           QProcess::execute(QStandardPaths::findExecutable("glib-compile-schemas"), {folder}) == 0;
}

// A test with one of the desktop's GSettings schemas compiled into a scratch folder of its own,
// its values in a keyfile there; skipped where the schema (from `package`) or its compiler is
// not installed.
class CompiledSchemaTest : public ::testing::Test {
protected:
    CompiledSchemaTest(QString schema, QString package) : m_schema(std::move(schema)), m_package(std::move(package)) {}
    void SetUp() override {
        if (!schemaCompilable(m_schema))
            GTEST_SKIP() << "needs glib-compile-schemas and " << m_package.toStdString();
        ASSERT_TRUE(compileSchema(m_schema, schemas()));
    }
    QString scratch() const { return m_dir.path(); }
    QString schemas() const { return scratch() + "/schemas"; }
    QString keyfile() const { return scratch() + "/keyfile"; }

private:
    QString m_schema;
    QString m_package;
    QTemporaryDir m_dir;
};

} // namespace orbel::test
