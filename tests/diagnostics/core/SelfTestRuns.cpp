#include "SelfTestRuns.h"

#include "diagnostics/core/DemoData.h"
#include "documents/core/SentDocuments.h"
#include "model/core/Database.h"

#include <QFile>
#include <QRegularExpression>

namespace SelfTestRuns {

namespace {
StoreOptions studioOptions(const FreshDataDir& dir) {
    StoreOptions options = dir.options();
    options.upkeepNeeded = [](const Database& db) { return SentDocuments::sentDetailsNeedUpdate(db); };
    options.upkeep = SentDocuments::keepDetailsOnSentDocuments;
    options.fillNew = DemoData::fill;
    return options;
}

QRegularExpression expectedPattern(const QString& line) {
    QString pattern;
    static const QRegularExpression pieces(QStringLiteral("\\{n\\}|\\{day\\}"));
    qsizetype at = 0;
    for (auto match = pieces.globalMatch(line); match.hasNext();) {
        const QRegularExpressionMatch piece = match.next();
        pattern += QRegularExpression::escape(line.mid(at, piece.capturedStart() - at));
        pattern += piece.captured() == QLatin1String("{n}") ? QStringLiteral("[0-9]+")
                                                            : QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}");
        at = piece.capturedEnd();
    }
    pattern += QRegularExpression::escape(line.mid(at));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}
} // namespace

// "--demo" in a new data folder: the sample is the first workspace saved, and so the day's copy.
// The keyring service is named in the process's environment too, as in the program's runs: the
// admin lock's clean-up works only there, so a run after another starts from no admin password.
Studio::Studio() : store(studioOptions(dir)) {
    qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "tamrel-studio-test");
}

QProcessEnvironment throwAway(const FreshDataDir& dir) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("BRINDLEPAD_DATA_DIR"), dir.path());
    environment.insert(QStringLiteral("BRINDLEPAD_KEYCHAIN_SERVICE"), QStringLiteral("tamrel-studio-test"));
    return environment;
}

QStringList expected(const QString& name) {
    QFile file(QStringLiteral(TAMREL_EXPECTED_LINES "/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no list %1)").arg(file.fileName())};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

QStringList named(const QStringList& lines, const QString& prefix) {
    QStringList names;
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            names.append(line.mid(prefix.size()));
    return names;
}

QStringList differences(const QStringList& expected, const QStringList& got) {
    // Each line of the run stands for the expected line it matches, then the longest common run
    // in order tells missing lines from unexpected ones.
    QStringList seen;
    for (const QString& line : got) {
        const auto match = std::find_if(expected.begin(), expected.end(), [&line](const QString& name) {
            return name == line || expectedPattern(name).match(line).hasMatch();
        });
        seen.append(match == expected.end() ? line : *match);
    }
    const qsizetype n = expected.size(), m = seen.size();
    QList<QList<int>> common(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[i][j] = expected[i] == seen[j] ? common[i + 1][j + 1] + 1
                                                  : std::max(common[i + 1][j], common[i][j + 1]);
    QStringList problems;
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == seen[j]) {
            ++i;
            ++j;
        } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            problems.append(QStringLiteral("missing line %1: \"%2\"").arg(i + 1).arg(expected[i]));
            ++i;
        } else {
            problems.append(QStringLiteral("unexpected line %1: \"%2\"").arg(j + 1).arg(got[j]));
            ++j;
        }
    }
    return problems;
}

} // namespace SelfTestRuns
