#pragma once

#include "model/core/Activity.h"

#include <QDateTime>
#include <QUuid>
#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class RowListView;
class Store;
class TextRowsModel;

// The Activity tab: the client's log of e-mails, calls, meetings and other contacts, newest
// first, and a composer that logs one at a chosen moment.
class ActivityView : public QWidget {
    Q_OBJECT
public:
    ActivityView(Store& store, const QUuid& clientId, QWidget* parent = nullptr);

    void refresh();
    void log();
    void pickDate();

    QDateTime date() const { return m_date; }
    void setDate(const QDateTime& date);
    QComboBox* kindPicker() const { return m_kind; }
    QPushButton* dateButton() const { return m_dateButton; }
    QPlainTextEdit* summaryField() const { return m_summary; }
    QPushButton* logButton() const { return m_log; }
    TextRowsModel* entries() const { return m_model; }
    RowListView* list() const { return m_list; }

private:
    Store& m_store;
    QUuid m_clientId;
    QDateTime m_date;
    TextRowsModel* m_model;
    RowListView* m_list;
    QComboBox* m_kind;
    QPushButton* m_dateButton;
    QPlainTextEdit* m_summary;
    QPushButton* m_log;
};
