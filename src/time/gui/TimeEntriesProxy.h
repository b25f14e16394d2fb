#pragma once

#include <QDateTime>
#include <QSortFilterProxyModel>

#include <optional>

// The rows of a range, in the model's order (later dates first).
class TimeEntriesProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TimeEntriesProxy(QObject* parent = nullptr);

    std::optional<QDateTime> start() const { return m_start; }
    void setStart(const std::optional<QDateTime>& start);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::optional<QDateTime> m_start;
};
