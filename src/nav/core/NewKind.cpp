/*
 * Builds the New menu's titles and shortcuts from each kind's raw value, and maps each kind to its
 * list screen.
 */
#include "nav/core/NewKind.h"

QString NewKinds::title(NewKind kind) {
    const QString& raw = rawValue(kind);
    return QStringLiteral("New ") + raw.left(1).toUpper() + raw.mid(1);
}

QKeySequence NewKinds::shortcut(NewKind kind) {
    if (kind == NewKind::task)
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    // For "client", 'c' - 'a' is 2, and Key_A + 2 is Key_C. The raw value must start with a
    // lower-case Latin letter.
    const int letter = Qt::Key_A + (rawValue(kind).at(0).toLatin1() - 'a');
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(letter));
}

SidebarItem NewKinds::section(NewKind kind) {
    switch (kind) {
    case NewKind::task:
        return SidebarItem::tasks;
    case NewKind::client:
        return SidebarItem::clients;
    case NewKind::project:
        return SidebarItem::projects;
    case NewKind::invoice:
        return SidebarItem::invoices;
    case NewKind::quote:
        return SidebarItem::quotes;
    }
    return SidebarItem::dashboard;
}
