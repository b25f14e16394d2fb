#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// A PDF read back with poppler's command-line tools, as a reader of the file would see it.
class PdfReading {
public:
    explicit PdfReading(const QByteArray& pdf) {
        m_path = m_dir.filePath(QStringLiteral("read.pdf"));
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
    QString path() const { return m_path; }

    // pdfinfo's value for a key ("Pages", "Creator", "Page size").
    QString info(const QString& key) const {
        const QString out = run(QStringLiteral("pdfinfo"), {m_path});
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.startsWith(key + QLatin1Char(':')))
                return line.mid(key.size() + 1).trimmed();
        return {};
    }
    int pages() const { return info(QStringLiteral("Pages")).toInt(); }

    // The text of one page (0: all), laid out, with runs of white space made one space.
    QString text(int page = 0) const {
        QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
        if (page > 0)
            arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                      << QString::number(page);
        arguments << m_path << QStringLiteral("-");
        return run(QStringLiteral("pdftotext"), arguments).simplified();
    }

    // pdffonts' table rows: one per font, "name type encoding emb sub uni object ID".
    QStringList fonts() const {
        QStringList rows =
            run(QStringLiteral("pdffonts"), {m_path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return rows.mid(2);
    }

    // Page `page` as a PNG at `dpi`, saved as `target`.
    bool png(int page, int dpi, const QString& target) const {
        const QString stem = m_dir.filePath(QStringLiteral("page"));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), m_path, stem});
        QFile::remove(target);
        return QFile::copy(stem + QStringLiteral(".png"), target);
    }

private:
    static QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning() << program << arguments << process.readAllStandardError();
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    QString m_path;
};
