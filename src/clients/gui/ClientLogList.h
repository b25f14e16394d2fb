#pragma once

#include <QString>
#include <QUuid>

#include <functional>

class QDateTime;
class QHBoxLayout;
class QPoint;
class QWidget;
class RowListView;
class TextRowDelegate;
class TextRowsModel;

// The lists of a client page's tabs (notes, log entries, records): rows of text of their own
// heights, a hint while there are none, and for notes and the log a composer under a divider.
namespace ClientLogList {

RowListView* make(TextRowsModel* model, const QString& emptyHint, QWidget* parent);
// The hint at the top of an empty tab, for RowListView::setEmptyState.
QWidget* emptyHint(const QString& text);
TextRowDelegate* delegateOf(RowListView* list);
// A hairline across a tab.
QWidget* divider(QWidget* parent);
// Lays `tab` out as the list over a divider over the composer row it returns.
QHBoxLayout* layOut(QWidget* tab, RowListView* list);
// The context menu of a row: "Copy" of its text and the given delete entry.
void showMenu(RowListView* list, const QPoint& at, const QString& deleteLabel,
              const std::function<void(const QUuid&)>& remove);
// When a note or log entry was written: "3 Jun 2026, 14:05" in the user's locale.
QString when(const QDateTime& date);

} // namespace ClientLogList
