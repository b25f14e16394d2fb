/*
 * Turns typed text into a link, or into nothing when it doesn't qualify. An address is trimmed,
 * given a scheme if it names none, then parsed strictly; a phone number loses its white space and
 * must match a pattern. A separate check on the scheme tells which links open without asking.
 */
#include "ui/core/UrlText.h"

#include "ui/core/NumberText.h"

#include <QRegularExpression>

namespace {

bool namesScheme(const QString& text) {
    if (text.contains(QLatin1String("://")))
        return true;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = scheme.match(text);
    if (!match.hasMatch())
        return false;
    // "host:8080/path" is a host with a port, not a scheme.
    static const QRegularExpression port(QStringLiteral("^[0-9]+([/?#].*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // "localhost:8080/x" leaves "8080/x" after the colon, which reads as a port; "mailto:someone"
    // leaves "someone", so its scheme stands.
    return !port.match(match.captured(1)).hasMatch();
}

} // namespace

std::optional<QUrl> UrlText::address(const QString& text) {
    QString typed = NumberText::trimmed(text);
    if (typed.isEmpty())
        return std::nullopt;
    if (!namesScheme(typed))
        typed.prepend(QStringLiteral("https://"));
    const QUrl url(typed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

bool UrlText::opensWithoutAsking(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

std::optional<QUrl> UrlText::phone(const QString& number) {
    QString dialled = number;
    dialled.remove(QRegularExpression(QStringLiteral("\\s")));
    // The digit required between the two optional runs turns away marks alone: "(030)12-34"
    // passes, "+()" doesn't.
    static const QRegularExpression dialable(QStringLiteral("^\\+?[0-9().\\-]*[0-9][0-9().\\-]*$"));
    if (!dialable.match(dialled).hasMatch())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(dialled);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}
