#pragma once

#include <QAbstractItemModel>
#include <QStringList>

#include <functional>

// A table model as a person reads it: the column headings, then each row, cells joined by "|".
// `cell` gives a cell's text (its display text unless told otherwise).
inline QStringList modelTexts(const QAbstractItemModel* model,
                              const std::function<QString(const QModelIndex&)>& cell = {}) {
    QStringList heading;
    for (int c = 0; c < model->columnCount(); ++c)
        heading << model->headerData(c, Qt::Horizontal).toString();
    QStringList out{heading.join(u'|')};
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << (cell ? cell(model->index(r, c)) : model->index(r, c).data().toString());
        out << cells.join(u'|');
    }
    return out;
}
