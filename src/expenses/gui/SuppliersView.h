#pragma once

#include <QPointer>
#include <QWidget>

class EmptyListState;
class QLabel;
class QPushButton;
class RowListView;
class Store;
class SupplierSheet;
class SuppliersModel;

// The Subcontractors screen: every saved supplier with this year's and all spending, and the way
// to add one.
class SuppliersView : public QWidget {
    Q_OBJECT
public:
    explicit SuppliersView(Store& store, QWidget* parent = nullptr);

    RowListView* list() const { return m_list; }
    SuppliersModel* model() const { return m_model; }
    QLabel* hint() const { return m_hint; }
    QPushButton* addButton() const { return m_add; }
    EmptyListState* emptyState() const { return m_empty; }
    // The sheet open now, or null.
    SupplierSheet* sheet() const;

    void addSupplier();
    void editSupplier(const QUuid& id);

private:
    void refreshHint();
    void openSheet(SupplierSheet* sheet);

    Store& m_store;
    SuppliersModel* m_model;
    RowListView* m_list;
    EmptyListState* m_empty;
    QLabel* m_hint;
    QPushButton* m_add;
    QPointer<QWidget> m_sheet;
};
