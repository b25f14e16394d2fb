#pragma once

#include "model/core/RecordListModel.h"

#include <QAbstractListModel>
#include <QUuid>

// One row of TextRowsModel.
struct TextRow {
    QUuid id;
    QString symbol;   // drawn first in the accent colour; none when empty
    QString title;    // first line, strong
    QString detail;   // beside the title, secondary
    QString link;     // beside the title, a link; none when empty
    QString trailing; // at the right, secondary
    QString body;     // under the title line, wrapped; none when empty
    friend bool operator==(const TextRow&, const TextRow&) = default;
};

// The rows of a client page's short lists (projects, invoices, notes, activity): each a few
// texts worked out by the tab, painted by TextRowDelegate. New rows are told as row changes.
class TextRowsModel : public RecordListModel<TextRow> {
    Q_OBJECT
public:
    using Row = TextRow;
    enum Role {
        IdRole = Qt::UserRole + 1,
        SymbolRole,
        TitleRole,
        DetailRole,
        LinkRole,
        TrailingRole,
        BodyRole
    };

    using RecordListModel<TextRow>::RecordListModel;

    void setRows(const QList<Row>& rows);
    const RecordList<Row>& rows() const { return records(); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
