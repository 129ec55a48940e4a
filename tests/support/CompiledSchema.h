#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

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

} // namespace orbel::test
