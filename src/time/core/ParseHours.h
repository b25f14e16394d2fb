#pragma once

#include <QString>

// Typed hours to a number: "1.5", "1,5" or "1:30" give 1.5; 0 when nothing can be read. Not
// clamped: "-1:30" gives -0.5. Infinity and not-a-number read as 0, so they are never stored.
double parseHours(const QString& text);
// Whether `text` reads whole as hours: empty, a number, or hours and minutes (seconds after them
// are passed over), each piece a number ("12abc" and "1:3x" don't read).
bool hoursReadable(const QString& text);
