#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of day-count segments ("14 days") that sets an end date from a start date; the segment
// matching the current span is selected, none when no option matches. Placed in a form with
// FormSection::addRow(picker->label(), picker).
class DaysPicker : public QWidget {
    Q_OBJECT
public:
    DaysPicker(const QString& label, const QList<int>& choices, const QDateTime& from, const QDateTime& to,
               QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to; }
    QList<int> options() const { return m_options; }
    // The days of the selected segment, -1 when none is.
    int selectedDays() const;

    // Changes from outside: shown without reporting them.
    void setFrom(const QDateTime& from);
    void setTo(const QDateTime& to);
    void setChoices(const QList<int>& choices);

    // Local calendar days between the starts of the two days.
    static int days(const QDateTime& from, const QDateTime& to);

    QList<QAbstractButton*> segments() const;

Q_SIGNALS:
    void toEdited(const QDateTime& to);

private:
    void build();
    void showSelection();
    void chosen(int days);

    QString m_label;
    QList<int> m_options;
    QDateTime m_from;
    QDateTime m_to;
    QButtonGroup* m_group;
};
