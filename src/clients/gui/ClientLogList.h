#pragma once

class QDateTime;
class QString;
class QWidget;
class RowListView;
class TextRowDelegate;
class TextRowsModel;

// The list of a client tab's notes, log entries or records: rows of text of their own heights.
namespace ClientLogList {

RowListView* make(TextRowsModel* model, QWidget* emptyState, QWidget* parent);
TextRowDelegate* delegateOf(RowListView* list);
// When a note or log entry was written: "3 Jun 2026, 14:05" in the user's locale.
QString when(const QDateTime& date);

} // namespace ClientLogList
