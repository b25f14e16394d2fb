#pragma once

#include <QAbstractListModel>
#include <QUuid>

// The rows of a client page's short lists (projects, invoices, notes, activity): each a few
// texts worked out by the tab, painted by TextRowDelegate.
class TextRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        QUuid id;
        QString symbol;   // drawn first in the accent colour; none when empty
        QString title;    // first line, strong
        QString detail;   // beside the title, secondary
        QString link;     // beside the title, a link; none when empty
        QString trailing; // at the right, secondary
        QString body;     // under the title line, wrapped; none when empty
        friend bool operator==(const Row&, const Row&) = default;
    };
    enum Role {
        IdRole = Qt::UserRole + 1,
        SymbolRole,
        TitleRole,
        DetailRole,
        LinkRole,
        TrailingRole,
        BodyRole
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<Row>& rows);
    const QList<Row>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
};
