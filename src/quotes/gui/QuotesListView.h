#pragma once

#include "nav/gui/NewItemTarget.h"

#include <QUuid>
#include <QWidget>

class AddButton;
class ClientPicker;
class NavModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QuoteListModel;
class QuoteListProxy;
class RowListView;
class Store;

// The Quotes screen: every quote newest first, narrowed by status, client and a search, with a
// summary of what awaits an answer and what was accepted. Opens a quote's page, starts a new
// quote, duplicates one or deletes a draft.
class QuotesListView : public QWidget, public NewItemTarget {
    Q_OBJECT
public:
    QuotesListView(Store& store, NavModel& nav, QWidget* parent = nullptr);

    void runNewItem(NewKind kind) override;
    // Makes a quote (for the client filtered on) and opens it.
    void newQuote();
    // Copies the quote and opens the copy.
    void duplicate(const QUuid& quoteId);

    // The parts a user sees, for the screen's tests.
    AddButton* addButton() const { return m_add; }
    QComboBox* statusPicker() const { return m_status; }
    ClientPicker* clientPicker() const { return m_client; }
    QLineEdit* searchField() const { return m_search; }
    RowListView* list() const { return m_list; }
    QuoteListProxy* proxy() const { return m_proxy; }
    QLabel* summary() const { return m_summary; }
    // The context menu's entries for a row ("Duplicate", "Delete draft").
    QStringList menuEntries(const QUuid& quoteId) const;
    void runMenuEntry(const QUuid& quoteId, const QString& entry);

private:
    void filterChanged();
    void refresh();
    void showMenu(const QPoint& at);

    Store& m_store;
    NavModel& m_nav;
    AddButton* m_add;
    QComboBox* m_status;
    ClientPicker* m_client;
    QLineEdit* m_search;
    QuoteListModel* m_model;
    QuoteListProxy* m_proxy;
    RowListView* m_list;
    QLabel* m_summary;
    int m_emptyState = -1; // which empty state is shown: -1 none yet, 0 "yet", 1 "matching"
};
