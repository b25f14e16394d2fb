#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Turning a typed web address into a link to open.
namespace UrlText {

// The address to open for the typed text: spaces and tabs trimmed, "https://" put in front
// when the text names no scheme (a host with a port such as "localhost:8080" names none, while
// "mailto:" does); nothing when the text is empty or not a valid URL.
std::optional<QUrl> address(const QString& text);

// The "tel:" link for a phone number as typed: every white space left out; digits with the
// marks people write between them (brackets, dots, dashes) and one leading "+"; nothing for any
// other text or one without a digit.
std::optional<QUrl> phone(const QString& number);

// Whether the link may be opened without asking first: web and e-mail links only.
bool opensWithoutAsking(const QUrl& url);

} // namespace UrlText
