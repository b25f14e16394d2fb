#pragma once

#include "model/core/Quote.h"
#include "model/core/RecordListModel.h"
#include "quotes/core/QuoteList.h"

#include <QSortFilterProxyModel>

class Store;

// Every quote of the workspace as a row, in stored order, with the texts its row shows; a
// QuoteListProxy filters and orders them. Follows the store and tells views only what changed.
class QuoteListModel : public RecordListModel<Quote> {
    Q_OBJECT
public:
    enum Role {
        NumberRole = Qt::UserRole + 1, // also the display role
        ClientRole,                    // QuoteList::clientName
        DatesRole,                     // QuoteList::datesLine
        AmountRole,                    // QuoteList::amountText
        StatusRole,                    // the status label
        StatusColorRole,               // QuoteList::statusColor
        IdRole,
    };

    explicit QuoteListModel(Store& store, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const Store& store() const { return m_store; }

Q_SIGNALS:
    // A client's name or the home currency changed: rows read differently though no quote did.
    void textsChanged();

public:
    // Brings the rows up to date with the store (connected to its changes unless a screen
    // takes that over).
    void storeChanged();

private:
    Store& m_store;
    RecordList<Quote> m_quotes;
    RecordList<Client> m_clients;
    QString m_currency;
};

// The Quotes screen's filters and its order: later issue first, then the greater number.
class QuoteListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit QuoteListProxy(QObject* parent = nullptr);

    const QuoteList::Filter& filter() const { return m_filter; }
    void setFilter(const QuoteList::Filter& filter);
    // The quotes shown, in order.
    QList<Quote> shown() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const QuoteListModel* quotes() const;

    QuoteList::Filter m_filter;
};
