/*
 * Copies template text from one opening brace to the next into a separate string, so inserted
 * values are never scanned, and picks the word a contact is greeted by.
 */
#include "documents/core/Placeholders.h"

#include <QStringList>
#include <QStringView>

QString Placeholders::fill(const QString& text, const QList<Value>& values) {
    QString out;
    out.reserve(text.size());
    const QStringView source(text);
    qsizetype i = 0;
    while (i < source.size()) {
        const qsizetype brace = source.indexOf(u'{', i);
        if (brace < 0) {
            out += source.mid(i);
            break;
        }
        out += source.mid(i, brace - i);
        i = brace;
        bool replaced = false;
        for (const auto& [placeholder, value] : values) {
            if (source.mid(i).startsWith(placeholder)) {
                out += value;
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        // A brace that starts no listed placeholder is copied alone and the scan resumes right
        // after it, so "{{total}" gives "{" followed by the total's value.
        if (!replaced)
            out += source.at(i++);
    }
    return out;
}

QString Placeholders::greeting(const QString& name) {
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QStringLiteral("there") : words.first();
}
