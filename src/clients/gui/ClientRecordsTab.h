#pragma once

#include <QUuid>
#include <QWidget>

class NavModel;
class RowListView;
class Store;
class TextRowsModel;

// The Projects or Invoices tab: the client's records as plain rows, each opening its own page.
class ClientRecordsTab : public QWidget {
    Q_OBJECT
public:
    enum class Kind { projects, invoices };

    ClientRecordsTab(Store& store, NavModel& nav, const QUuid& clientId, Kind kind,
                     QWidget* parent = nullptr);

    void refresh();
    TextRowsModel* rows() const { return m_model; }
    RowListView* list() const { return m_list; }
    // Opens the record of a row.
    void open(int row);

private:
    Store& m_store;
    NavModel& m_nav;
    QUuid m_clientId;
    Kind m_kind;
    TextRowsModel* m_model;
    RowListView* m_list;
};
