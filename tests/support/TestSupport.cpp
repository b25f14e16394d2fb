/*
 * Gives tests fixed ids, local times, files and a private data folder. FreshDataDir redirects the
 * data folder through the environment and puts the earlier value back when destroyed, so nested
 * ones must end in reverse order.
 */
#include "TestSupport.h"

#include "invoicing/core/StoreHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

QUuid testId(int n) {
    // Pads n with zeros to twelve decimal digits: 42 ends the id in 000000000042.
    return QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

std::optional<QUuid> testIdOrNone(int n) {
    return n ? std::optional<QUuid>(testId(n)) : std::nullopt;
}

QDateTime localTime(int y, int m, int d, int h, int min, int s) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

QDate localDay(const QDateTime& date) {
    return date.toLocalTime().date();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed check leaves only this function; the calling test carries on, marked as failed.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString makeFile(const QString& folder, const QString& name, qint64 size, const QByteArray& bytes) {
    const QString path = folder + QLatin1Char('/') + name;
    writeFile(path, bytes);
    // The default of -1 keeps the file as written, while 0 empties it.
    if (size >= 0 && !QFile::resize(path, size))
        QTest::qFail(qPrintable(QStringLiteral("can't size ") + path), __FILE__, __LINE__);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

QString fixturePath(const QString& name) {
    return QStringLiteral(TAMREL_FIXTURES) + QLatin1Char('/') + name;
}

FreshDataDir::FreshDataDir() : m_previous(qgetenv("BRINDLEPAD_DATA_DIR")) {
    qputenv("BRINDLEPAD_DATA_DIR", m_dir.path().toUtf8());
}

FreshDataDir::~FreshDataDir() {
    qputenv("BRINDLEPAD_DATA_DIR", m_previous);
}

// Replaces what the file held and makes subfolders named in `name`.
void FreshDataDir::write(const QString& name, const QByteArray& bytes) const {
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A missing file and an empty one both give empty bytes.
QByteArray FreshDataDir::read(const QString& name) const {
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

StoreOptions FreshDataDir::options() const {
    StoreOptions options;
    options.folder = path();
    StoreHooks::attach(options);
    return options;
}
