#pragma once

#include "invoicing/core/PaymentDraft.h"

#include <QDialog>
#include <QUuid>

class NumberField;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class Store;

// Records one payment received against an invoice. The pending payment lives in the sheet until
// "Record payment"; an invoice that has gone meanwhile (undone, binned) is reported, not written.
class PaymentSheet : public QDialog {
    Q_OBJECT
public:
    PaymentSheet(Store& store, const QUuid& invoiceId, QWidget* parent = nullptr);

    const PaymentDraft& draft() const { return m_draft; }

    NumberField* amountField() const { return m_amount; }
    QString amountTitle() const;
    QDateEdit* dateField() const { return m_date; }
    QComboBox* methodPicker() const { return m_method; }
    QLineEdit* noteField() const { return m_note; }
    QString balanceBefore() const;
    QPushButton* recordButton() const { return m_record; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void record();
    void refresh();

    Store& m_store;
    QUuid m_invoiceId;
    QString m_number;
    PaymentDraft m_draft;
    QLabel* m_amountLabel = nullptr;
    NumberField* m_amount = nullptr;
    QDateEdit* m_date = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_note = nullptr;
    QLabel* m_balance = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_record = nullptr;
};
