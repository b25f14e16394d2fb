#pragma once

#include <QWidget>

class BinListModel;
class BinRowDelegate;
class EmptyListState;
class FitLabel;
class QPushButton;
class RowListView;
class Store;

// The recently-deleted bin: every item newest first with what it was, when it was deleted and
// how long it has left, to put back, delete for good, or empty all at once.
class RecentlyDeletedView : public QWidget {
    Q_OBJECT
public:
    explicit RecentlyDeletedView(Store& store, QWidget* parent = nullptr);

    QPushButton* emptyButton() const { return m_empty; }
    RowListView* list() const { return m_list; }
    BinListModel* model() const { return m_model; }
    // Shown in place of the rows while the bin is empty.
    EmptyListState* emptyState() const { return m_emptyState; }
    // While the keyring keeps the removal of a purged owner's logins waiting: the line that says
    // whose, and the way to stop waiting.
    bool isWaiting() const;
    QString waitingText() const;
    QPushButton* stopWaitingButton() const { return m_stopWaiting; }

private:
    void rowsChanged();
    void actionTriggered(const QModelIndex& index, int action);
    void restoreItem(const QUuid& id);
    void purgeItem(const QUuid& id);
    void emptyBin();
    void showWaiting();

    Store& m_store;
    QPushButton* m_empty;
    BinListModel* m_model;
    RowListView* m_list;
    EmptyListState* m_emptyState;
    QWidget* m_waitRow;
    FitLabel* m_waiting;
    QPushButton* m_stopWaiting;
};
