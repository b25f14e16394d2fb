#pragma once

#include "dashboard/core/SearchHit.h"
#include "model/core/RecordListModel.h"

#include <QList>

// The palette's hits as rows, and which one is highlighted. New hits are told as rows that came,
// went or changed, so the list keeps its place while the query grows.
class SearchHitModel : public RecordListModel<SearchHit> {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, LabelRole, SymbolRole, HighlightedRole };

    explicit SearchHitModel(QObject* parent = nullptr);

    void setHits(const QList<SearchHit>& hits);
    const SearchHit& hit(int row) const { return record(row); }

    // The highlighted row; kept within the rows (0 when there are none).
    int selected() const { return m_selected; }
    void setSelected(int row);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void selectedChanged(int row);

private:
    int m_selected = 0;
};
