#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>

#include <utility>

// The placeholders of mail templates ("{client}", "{total}" …).
namespace Placeholders {

using Value = std::pair<QLatin1String, QString>;

// The text with each placeholder replaced by its value, exact and case-sensitive, in one pass:
// text that a value brings in is never filled again, so a client named "{total}" prints as typed.
// Braced words not in the list stay as typed.
QString fill(const QString& text, const QList<Value>& values);

// The first word of a contact's name (the name split at spaces), or "there" when it has none.
QString greeting(const QString& name);

} // namespace Placeholders
