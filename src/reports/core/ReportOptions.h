#pragma once

#include <QString>
#include <QUuid>
#include <QVariant>

// The choices of one project's report, remembered per project as soon as they change, so the
// sheet reopens with them and the report an invoice e-mail attaches follows them.
struct ReportOptions {
    QString intro;             // opening note; blank prints nothing
    bool timeByPerson = true;  // kept with the others; the report doesn't read it
    bool taskHours = true;     // hours per finished task, the column header and the totals
    bool milestones = true;    // the "Milestones" section
    bool requirements = false; // the "Requirements" section
    bool openTasks = false;    // the "Still to do" section

    friend bool operator==(const ReportOptions&, const ReportOptions&) = default;

    // The stored form: all six entries, the note as text and the rest as booleans.
    QVariantMap toMap() const;
    // Each field from its own entry; a missing entry, one of another type or a value that is no
    // map gives the default.
    static ReportOptions fromStored(const QVariant& stored);

    // "reportOptions." and the project's id in upper case.
    static QString key(const QUuid& projectId);
};
