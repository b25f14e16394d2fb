#pragma once

#include "model/core/TimeEntry.h"

#include <QDialog>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

class FormSection;
class NumberField;
class QLabel;
class QPushButton;
class Store;

// Asks before completed task time goes on an invoice: for an hourly rate when the project has
// none, or whether to charge on top of an agreed price. The rate typed is stored on the project
// only when the user charges; the answer is read once the sheet has closed. The charge it shows
// is what billing `entries` at the rate typed puts on the invoice.
class InvoiceTimeSheet : public QDialog {
    Q_OBJECT
public:
    InvoiceTimeSheet(Store& store, const QUuid& projectId, const QList<TimeEntry>& entries, bool agreed,
                     QWidget* parent = nullptr);

    // Settles whether the project's `entries` are charged: at once when the project prices them
    // itself, else after asking over `parent`'s window. `then` runs with the answer, never on a
    // cancelled question. Returns the open question, if one was asked.
    static InvoiceTimeSheet* askCharge(Store& store, const QUuid& projectId, const QList<TimeEntry>& entries,
                                       QWidget* parent, std::function<void(bool)> then);

    // Charge (true), list at no charge (false), or nothing (Cancel, Escape, closed).
    std::optional<bool> answer() const { return m_answer; }
    double rate() const { return m_rate; }

    FormSection* section() const { return m_section; }
    NumberField* rateField() const { return m_rateField; }
    QLabel* amountValue() const { return m_amount; }
    QPushButton* chargeButton() const { return m_charge; }
    QPushButton* freeButton() const { return m_free; }
    QPushButton* cancelButton() const { return m_cancel; }
    QString explanation() const;

private:
    void answerWith(bool charge);
    void rateEdited(double rate);

    Store& m_store;
    QUuid m_projectId;
    QList<TimeEntry> m_entries;
    bool m_agreed;
    double m_rate = 0;
    std::optional<bool> m_answer;
    FormSection* m_section;
    NumberField* m_rateField;
    QLabel* m_amount;
    QPushButton* m_charge;
    QPushButton* m_free;
    QPushButton* m_cancel;
};
