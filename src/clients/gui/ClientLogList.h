#pragma once

class QWidget;
class RowListView;
class TextRowDelegate;
class TextRowsModel;

// The list of a client tab's notes, log entries or records: rows of text of their own heights.
namespace ClientLogList {

RowListView* make(TextRowsModel* model, QWidget* emptyState, QWidget* parent);
TextRowDelegate* delegateOf(RowListView* list);

} // namespace ClientLogList
