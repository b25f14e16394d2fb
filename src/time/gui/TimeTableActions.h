#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

class NavModel;
class QAbstractItemView;
class QMenu;
class Store;
class TimeEntrySheet;

// What every table of time entries does with its rows: the context menu ("Edit…", "Toggle
// billable", "Delete"), a double-click or the pencil opening the entry, the time-entry sheet for
// free time and, for time on an invoice, the alert that offers to open the invoice.
class TimeTableActions : public QObject {
    Q_OBJECT
public:
    // `idRole` gives a row's entry id. `nav` opens the invoice page; without one the alert still
    // explains but opens nothing.
    TimeTableActions(Store& store, NavModel* nav, QAbstractItemView* view, int idRole);

    // The request line: opens the entry's sheet, or for locked time the alert one turn later.
    // Unknown ids are skipped.
    void edit(const QUuid& id);

    // The context menu for a set of rows (the table hands over the row under the pointer).
    QMenu* menu(const QSet<QUuid>& ids, QWidget* parent);

    // The sheet open now, if any.
    TimeEntrySheet* sheet() const;

private:
    void contextMenu(const QPoint& pos);
    void showLockedAlert(const QUuid& invoiceId);

    Store& m_store;
    QPointer<NavModel> m_nav;
    QAbstractItemView* m_view;
    int m_idRole;
    QPointer<TimeEntrySheet> m_sheet;
};
