#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class FitLabel;
class QCheckBox;
class QDateEdit;

// An optional date: a switch that is on while there is a date, then the date (day, month and
// year) or, without one, `noneLabel` in the secondary colour. Placed in a form with
// FormSection::addRow(picker->label(), picker).
class OptionalDatePicker : public QWidget {
    Q_OBJECT
public:
    OptionalDatePicker(const QString& label, const std::optional<QDateTime>& date, const QString& noneLabel,
                       QWidget* parent = nullptr);

    QString label() const { return m_label; }
    std::optional<QDateTime> date() const { return m_date; }
    // A change from outside: shown without reporting it.
    void setDate(const std::optional<QDateTime>& date);

    QCheckBox* toggle() const { return m_toggle; }
    QDateEdit* dateEdit() const { return m_dateEdit; }

Q_SIGNALS:
    void dateEdited(const std::optional<QDateTime>& date);

private:
    void toggled(bool on);
    void dayEdited(const QDate& day);
    void showDate();

    QString m_label;
    std::optional<QDateTime> m_date;
    QCheckBox* m_toggle;
    FitLabel* m_none;
    QDateEdit* m_dateEdit;
    bool m_showing = false;
};
