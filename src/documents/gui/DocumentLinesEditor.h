#pragma once

#include "model/core/InvoiceLine.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class FormTextEditor;
class NumberField;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The lines of a quote or an invoice, a row each: its text over quantity × price at a tax rate,
// and its amount. A row is dragged by its grip to another place among them. The editor shows what
// it is given and hands every edit to the document's own operations.
class DocumentLinesEditor : public QWidget {
    Q_OBJECT
public:
    // What the controls do, each as one change of the workspace.
    struct Edits {
        std::function<void(const QUuid& lineId, const std::function<void(InvoiceLine&)>& change)> line;
        std::function<void()> add;
        std::function<void(const QUuid& lineId)> remove;
        // To before the line at `to`, counted before the move.
        std::function<void(const QUuid& lineId, int to)> move;
    };
    // A line as it is shown, with what the document's rules say of it.
    struct Shown {
        InvoiceLine line;
        QString amount;
        bool removable = true;
        QString removeTip;
    };

    explicit DocumentLinesEditor(Edits edits, QWidget* parent = nullptr);

    // Shows the lines with the currency's symbol and the tax word. The rows are made again only
    // when lines came, went or moved.
    void setLines(const QList<Shown>& lines, const QString& symbol, const QString& taxWord);

    // The row under the lines: "Add line" at its leading edge, `trailing` (when given) at the other.
    QWidget* makeControls(QWidget* trailing = nullptr);
    QPushButton* addButton() const { return m_add; }

    // The rows in order, and their controls.
    QList<QWidget*> rows() const;
    FormTextEditor* description(int row) const;
    QList<NumberField*> numberFields(int row) const; // quantity, price, rate
    QToolButton* removeButton(int row) const;

    // What a dragged line carries: its id.
    static QString mimeType();
    // Drags the line by its grip. A drop on these rows moves it once the drag is over, since the
    // rows (the grip among them) are made again by the move.
    void dragLine(QWidget* grip, const QUuid& lineId);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Edits m_edits;
    QVBoxLayout* m_column;
    QList<QUuid> m_lineIds;
    // Where a line dragged from here was dropped, while its drag is still running.
    std::optional<std::pair<QUuid, int>> m_dropped;
    QPushButton* m_add = nullptr;
};
