#pragma once

#include <QWidget>

class EmptyListState;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Store;
struct BinItem;

// The recently-deleted bin: every item newest first with what it was, when it was deleted and
// how long it has left, to put back, delete for good, or empty all at once.
class RecentlyDeletedView : public QWidget {
    Q_OBJECT
public:
    explicit RecentlyDeletedView(Store& store, QWidget* parent = nullptr);

    QPushButton* emptyButton() const { return m_empty; }
    // The rows shown, in order (for the screen's tests).
    QList<QWidget*> rows() const { return m_rows; }
    EmptyListState* emptyState() const { return m_emptyState; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void storeChanged();
    QWidget* makeRow(const BinItem& item);
    void restoreItem(const QUuid& id);
    void purgeItem(const BinItem& item);
    void emptyBin();

    Store& m_store;
    QPushButton* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_column;
    EmptyListState* m_emptyState = nullptr;
    QList<QWidget*> m_rows;
    bool m_stale = false;
};
