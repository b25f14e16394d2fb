#include "projects/gui/EditableRows.h"

#include <QVBoxLayout>

EditableRows::EditableRows(MakeRow makeRow, QWidget* parent) : QWidget(parent), m_makeRow(std::move(makeRow)) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
}

bool EditableRows::sync(const QList<QUuid>& ids) {
    if (ids == m_ids)
        return false;
    // Later: the click that removed a record may still be running in one of its row's buttons.
    for (QWidget* row : std::as_const(m_rows)) {
        m_column->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_ids = ids;
    for (const QUuid& id : ids) {
        QWidget* row = m_makeRow(id);
        m_column->addWidget(row);
        m_rows.append(row);
    }
    return true;
}

QWidget* EditableRows::row(const QUuid& id) const {
    const qsizetype at = m_ids.indexOf(id);
    return at < 0 ? nullptr : m_rows.at(at);
}
