#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Points the user's runtime folder (where temporary PDFs go) at a private temporary one while it
// lives.
struct RuntimeDir {
    QTemporaryDir dir;
    QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    RuntimeDir() {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    }
    ~RuntimeDir() { qputenv("XDG_RUNTIME_DIR", previous); }
    QString folder() const { return dir.filePath(QStringLiteral("BrindlepadInvoices")); }
};
