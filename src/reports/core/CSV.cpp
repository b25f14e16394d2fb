#include "reports/core/CSV.h"

#include "reports/core/SavePanel.h"
#include "store/core/OwnerOnly.h"
#include "store/core/Store.h"

#include <QDir>

#include <charconv>

namespace {
// A bare carriage return is quoted as well: readers that split records at CR would break the row.
bool csvNeedsQuotes(const QString& field) {
    for (QChar c : field)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

void csvAppendRecord(QString& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        const QString& field = fields[i];
        if (csvNeedsQuotes(field)) {
            out += u'"';
            out += QString(field).replace(u'"', QStringLiteral("\"\""));
            out += u'"';
        } else {
            out += field;
        }
    }
    out += QStringLiteral("\r\n");
}
} // namespace

QString CSV::make(const QStringList& header, const QList<QStringList>& rows) {
    QString out;
    // Room for the usual field, so a file of 20,000 rows isn't copied as it grows.
    out.reserve((rows.size() + 1) * (header.size() + 1) * 8);
    csvAppendRecord(out, header);
    for (const QStringList& row : rows)
        csvAppendRecord(out, row);
    return out;
}

QString CSV::fixed(double value, int decimals) {
    // std::to_chars ignores the C locale (printf would write "2,50" under a German LC_NUMERIC)
    // and, like printf, rounds the exact binary value, where QString::number gives 0.125 → "0.13".
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<QString> CSV::write(const QString& text, const QString& path) {
    // Exports carry clients' names and money, as the PDFs do: readable by the user only.
    return writeOwnerOnlyFile(path, text.toUtf8());
}

bool CSV::save(Store& store, SavePanel& panel, const QString& text, const QString& suggestedName) {
    const std::optional<QString> path = panel.chooseFile(suggestedName);
    if (!path || path->isEmpty())
        return false;
    if (const std::optional<QString> reason = write(text, *path)) {
        store.setLastError(QStringLiteral("Couldn't save the file: ") + *reason);
        return false;
    }
    panel.reveal(*path);
    return true;
}

QStringList CSV::saveParts(Store& store, SavePanel& panel, const QStringList& texts, const QString& base) {
    const QString n = QString::number(texts.size());
    const std::optional<QString> folder = panel.chooseFolder(
        QStringLiteral("The import limit means this export is split into ") + n + QStringLiteral(" files."),
        QStringLiteral("Save ") + n + QStringLiteral(" Files Here"));
    if (!folder || folder->isEmpty())
        return {};
    QStringList written, failed;
    QString reason;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString name = base + QStringLiteral("-part") + QString::number(i + 1) + QStringLiteral(".csv");
        const QString path = QDir(*folder).filePath(name);
        if (const std::optional<QString> problem = write(texts[i], path)) {
            failed << name;
            if (reason.isEmpty())
                reason = *problem;
        } else {
            written << path;
        }
    }
    if (!failed.isEmpty()) {
        QString names = failed.constLast();
        if (failed.size() > 1)
            names = QStringList(failed.mid(0, failed.size() - 1)).join(QStringLiteral(", ")) +
                    QStringLiteral(" and ") + failed.constLast();
        store.setLastError(QStringLiteral("Couldn't save ") + names + QStringLiteral(": ") + reason);
    }
    if (!written.isEmpty())
        panel.revealAll(written);
    return written;
}
