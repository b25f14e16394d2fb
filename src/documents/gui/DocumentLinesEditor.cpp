/*
 * Shows a document's lines as editable rows that can be dragged into another order. The owner
 * passes the lines in through setLines, and what the user does goes back through the Edits
 * callbacks; the editor keeps only the ids of the lines it shows. While the ids and their order
 * stay the same the rows are reused, otherwise they are all built again. Because a callback can
 * lead straight back to setLines, old rows are deleted later and a drop inside the editor is
 * carried out only after the drag has ended.
 */
#include "documents/gui/DocumentLinesEditor.h"

#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/Icons.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/Theme.h"
#include "ui/gui/ThemedIcon.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// rows() finds the rows by this name, so only row widgets may carry it as direct children of the
// editor.
const QString documentLineName = QStringLiteral("documentLine");
constexpr int priceWidth = 90; // wider when a price needs it, the same for every line

// Plain text, so that a symbol or tax word containing markup characters is shown as written.
QLabel* documentLineLabel(const QString& text, QWidget* parent, bool secondary = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The grip a line is dragged by.
class DocumentLineGrip : public QLabel {
public:
    DocumentLineGrip(DocumentLinesEditor* editor, const QUuid& lineId, QWidget* parent)
        : QLabel(QStringLiteral("\u2261"), parent), m_editor(editor), m_lineId(lineId) {
        setToolTip(QStringLiteral("Drag to reorder"));
        setCursor(Qt::OpenHandCursor);
        setForegroundRole(QPalette::PlaceholderText);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    // A small movement during a click doesn't start a drag. With a start distance of 10, moving 6
    // across and 4 down starts one, while 5 across and 4 down doesn't. dragLine may lead to this
    // grip's row being replaced, so nothing is done here after it.
    void mouseMoveEvent(QMouseEvent* event) override {
        if ((event->buttons() & Qt::LeftButton) &&
            (event->position().toPoint() - m_press).manhattanLength() >= QApplication::startDragDistance())
            m_editor->dragLine(this, m_lineId);
    }

private:
    DocumentLinesEditor* m_editor;
    QUuid m_lineId;
    // In the grip's own coordinates, the same as the positions it is compared with.
    QPoint m_press;
};

// One line: its text over quantity × price at a rate, and its amount.
class DocumentLineRow : public QWidget {
public:
    // Builds the widgets without values; show() must follow to fill them. `edits` is kept by
    // reference and has to outlive the row's use, which holds for the editor's own member.
    DocumentLineRow(DocumentLinesEditor* editor, const DocumentLinesEditor::Edits& edits, const QUuid& lineId)
        : QWidget(editor), m_edits(edits), m_lineId(lineId) {
        setObjectName(documentLineName);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 2, 0, 2);
        column->setSpacing(6);

        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(new DocumentLineGrip(editor, lineId, this), 0, Qt::AlignTop);
        description = new FormTextEditor(QString(), Qt::AlignLeft, this);
        description->setPlaceholderText(QStringLiteral("Description"));
        description->setAccessibleName(QStringLiteral("Description"));
        description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The layout may stretch the box sideways but not in height, which fitText alone sets.
        description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Grows downwards with its text.
        connect(description, &QPlainTextEdit::textChanged, this, [this] { fitText(); });
        // Edits are taken from textEdited and not from textChanged, which can also fire when
        // show() puts the text in.
        connect(description, &FormTextEditor::textEdited, this, [this](const QString& text) {
            editLine([&](InvoiceLine& line) { line.description = text; });
        });
        top->addWidget(description, 1);
        remove = new QToolButton(this);
        remove->setAutoRaise(true);
        remove->setIcon(ThemedIcon::make(QStringLiteral("minus.circle"), Theme::secondary));
        remove->setIconSize(QSize(16, 16));
        // Out of the typing path: Tab runs from the description to the quantity. A click leaves
        // the focus where the user was typing.
        remove->setFocusPolicy(Qt::NoFocus);
        Ui::handCursor(remove);
        connect(remove, &QToolButton::clicked, this, [this] { m_edits.remove(m_lineId); });
        top->addWidget(remove, 0, Qt::AlignTop);
        column->addLayout(top);

        auto* numbers = new QHBoxLayout;
        numbers->setSpacing(6);
        numbers->addSpacing(16);
        quantity = numberField(QStringLiteral("Qty"), QStringLiteral("Qty"), 60,
                               [](InvoiceLine& line, double value) { line.quantity = value; });
        numbers->addWidget(quantity);
        numbers->addWidget(documentLineLabel(QStringLiteral("\u00D7"), this));
        m_symbol = documentLineLabel(QString(), this, true);
        numbers->addWidget(m_symbol);
        price = numberField(QStringLiteral("Price"), QStringLiteral("Price"), priceWidth,
                            [](InvoiceLine& line, double value) { line.unitPrice = value; });
        numbers->addWidget(price);
        m_taxWord = documentLineLabel(QString(), this);
        numbers->addWidget(m_taxWord);
        rate = numberField(QStringLiteral("Tax rate"), QStringLiteral("%"), 50,
                           [](InvoiceLine& line, double value) { line.vatRate = value; });
        numbers->addWidget(rate);
        numbers->addStretch(1);
        m_amount = documentLineLabel(QString(), this);
        numbers->addWidget(m_amount);
        column->addLayout(numbers);
    }

    // Fills the row from the current line, also when the row is reused. fitText is called at the
    // end so that the height is right even when setting the text changed nothing. The name hides
    // QWidget::show() for this class.
    void show(const DocumentLinesEditor::Shown& shown, const QString& symbol, const QString& taxWord) {
        description->setText(shown.line.description);
        quantity->setValue(shown.line.quantity);
        price->setValue(shown.line.unitPrice);
        rate->setValue(shown.line.vatRate);
        m_symbol->setText(symbol);
        m_taxWord->setText(taxWord + QStringLiteral(" %"));
        m_amount->setText(shown.amount);
        remove->setEnabled(shown.removable);
        remove->setToolTip(shown.removeTip);
        remove->setAccessibleName(shown.removeTip);
        fitText();
    }

    FormTextEditor* description;
    QToolButton* remove;

protected:
    // A narrower box wraps into more lines: fit it again (its layout has given it its width).
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Setting the height can resize the row again, but the height depends on the width, so the
        // next call arrives at the same value and it settles.
        fitText();
    }

public:
    NumberField* quantity;
    NumberField* price;
    NumberField* rate;

private:
    // `set` is a plain function pointer, so the setters passed in can't capture anything; the slot
    // keeps a copy of it for as long as the field lives.
    NumberField* numberField(const QString& title, const QString& prompt, int width,
                             void (*set)(InvoiceLine&, double)) {
        auto* field = new NumberField(title, prompt, this);
        field->setFixedWidth(width);
        field->setAlignment(Qt::AlignRight);
        connect(field, &NumberField::valueEdited, this,
                [this, set](double value) { editLine([&](InvoiceLine& line) { set(line, value); }); });
        return field;
    }
    // As tall as the text wrapped at the box's own width: worked out here, as the editor lays
    // out only what it shows, and only once it is shown at its size.
    void fitText() {
        const QTextDocument* document = description->document();
        // The margin and the frame each count on both sides: a box 300 wide with a frame of 1 and
        // a margin of 4 leaves 300 - 2 - 8 - 1 = 289 for the text.
        const qreal margin = document->documentMargin();
        // The editor keeps a pixel for the cursor at the end of a line.
        const qreal width = description->width() - 2 * description->frameWidth() - 2 * margin - 1;
        qreal text = 0;
        // A block is one paragraph, laid out by itself and wrapped into as many lines as it needs.
        // An empty paragraph still gives one line, so blank lines add to the height.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QTextLayout layout(block.text(), description->font());
            // The document's own option, so that the text wraps here by the same rules as in the
            // editor.
            layout.setTextOption(document->defaultTextOption());
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // A box narrower than its margins would give a negative width, so at least 1 is
                // used.
                line.setLineWidth(qMax(1.0, width));
                text += line.height();
            }
            layout.endLayout();
        }
        // Three lines of 16 with a margin of 4 and a frame of 1 give 48 + 8 + 2 = 58. One such
        // line gives 26, below the minimum of 16 + 12 = 28 set next, so a box with one line or
        // none is 28 high.
        const int height = int(std::ceil(text + 2 * margin)) + 2 * description->frameWidth();
        description->setFixedHeight(qMax(height, description->fontMetrics().lineSpacing() + 12));
    }
    // The changes passed in refer to local variables of the calling slot, so Edits::line has to
    // run them before it returns and must not keep them.
    void editLine(const std::function<void(InvoiceLine&)>& change) { m_edits.line(m_lineId, change); }

    const DocumentLinesEditor::Edits& m_edits;
    QUuid m_lineId;
    QLabel* m_symbol;
    QLabel* m_taxWord;
    QLabel* m_amount;
};

// `row` must be a valid index into rows(). The cast relies on documentLineName being given to
// DocumentLineRow objects only.
DocumentLineRow* rowAt(const DocumentLinesEditor& editor, int row) {
    return static_cast<DocumentLineRow*>(editor.rows().at(row));
}
} // namespace

DocumentLinesEditor::DocumentLinesEditor(Edits edits, QWidget* parent)
    : QWidget(parent), m_edits(std::move(edits)) {
    // The editor takes the drops for all its rows, so dropEvent can compare the drop with the rows
    // in one set of coordinates.
    setAcceptDrops(true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
}

// A format of its own, so dragged text or files aren't taken for a line. Its data is the line's id
// as text.
QString DocumentLinesEditor::mimeType() {
    return QStringLiteral("application/x-tamrel-document-line");
}

void DocumentLinesEditor::setLines(const QList<Shown>& lines, const QString& symbol, const QString& taxWord) {
    QList<QUuid> ids;
    for (const Shown& shown : lines)
        ids << shown.line.id;
    // Compares order as well as content: going from A, B to B, A builds both rows again. A plain
    // edit keeps the ids, so the box being typed in keeps its focus and cursor.
    if (ids != m_lineIds) {
        // Lines came, went or moved: the rows are made again (a handful, never a long list).
        // Removed later, as a row's own button may be what led here.
        for (QWidget* row : rows()) {
            row->hide();
            // The row stays a child of the editor until it is really deleted; without its name
            // rows() no longer finds it, and the new rows start at index 0.
            row->setObjectName(QString());
            m_column->removeWidget(row);
            row->deleteLater();
        }
        // Created in line order, as rows() returns the children in that order and rowAt uses it as
        // the index of the line.
        for (const QUuid& id : ids)
            m_column->addWidget(new DocumentLineRow(this, m_edits, id));
        m_lineIds = ids;
    }
    // Starts from the least width on each call, so the column narrows again when a long price
    // goes. If two prices need 70 and 110, both fields become 110 wide; that is known only after
    // every row is filled, hence the second loop.
    int priceColumn = priceWidth;
    for (int i = 0; i < lines.size(); ++i) {
        DocumentLineRow* row = rowAt(*this, i);
        row->show(lines[i], symbol, taxWord);
        priceColumn = std::max(priceColumn, row->price->widthFor(row->price->text()));
    }
    for (int i = 0; i < lines.size(); ++i)
        rowAt(*this, i)->price->setFixedWidth(priceColumn);
}

// The returned widget has no parent, so the caller has to place it or delete it. `trailing` may be
// null; otherwise the layout makes it a child of the controls.
QWidget* DocumentLinesEditor::makeControls(QWidget* trailing) {
    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    m_add = new QPushButton(QStringLiteral("Add line"), controls);
    m_add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(m_add);
    connect(m_add, &QPushButton::clicked, this, [this] { m_edits.add(); });
    row->addWidget(m_add);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing);
    return controls;
}

// Direct children only, which leaves out the widgets inside the rows.
QList<QWidget*> DocumentLinesEditor::rows() const {
    return findChildren<QWidget*>(documentLineName, Qt::FindDirectChildrenOnly);
}

FormTextEditor* DocumentLinesEditor::description(int row) const {
    return rowAt(*this, row)->description;
}

QList<NumberField*> DocumentLinesEditor::numberFields(int row) const {
    const DocumentLineRow* shown = rowAt(*this, row);
    return {shown->quantity, shown->price, shown->rate};
}

QToolButton* DocumentLinesEditor::removeButton(int row) const {
    return rowAt(*this, row)->remove;
}

void DocumentLinesEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(mimeType()))
        event->acceptProposedAction();
}

void DocumentLinesEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(mimeType()))
        event->acceptProposedAction();
}

void DocumentLinesEditor::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(mimeType()))
        return;
    // Data that isn't a valid id gives a null QUuid, which is passed on like any other.
    const QUuid id(QString::fromLatin1(event->mimeData()->data(mimeType())));
    // Before the first row whose middle is below the drop.
    const int y = event->position().toPoint().y();
    // Ranges from 0 to the number of rows, and the dragged row is still counted. With row middles
    // at 20, 60 and 100, a drop at 70 gives 2, before the third row; a drop at 120 gives 3, the
    // end.
    int to = 0;
    for (QWidget* row : rows())
        if (row->isVisible() && y > row->geometry().center().y())
            ++to;
    event->acceptProposedAction();
    // The source is the grip the drag began from, and null when the drag came from another
    // program. For a grip of this editor the move is only noted, since dragLine is still inside
    // exec and moving now could replace the row being dragged.
    auto* source = qobject_cast<QWidget*>(event->source());
    if (source && isAncestorOf(source))
        m_dropped = {id, to};
    else
        m_edits.move(id, to);
}

// Runs a whole drag, returning after the drop or the cancellation. Qt deletes the QDrag
// afterwards, and the QDrag owns its data.
void DocumentLinesEditor::dragLine(QWidget* grip, const QUuid& lineId) {
    auto* drag = new QDrag(grip);
    auto* data = new QMimeData;
    data->setData(mimeType(), lineId.toByteArray());
    drag->setMimeData(data);
    // The grip's parent is the row, so the whole line is seen moving with the pointer.
    drag->setPixmap(grip->parentWidget()->grab());
    // Cleared first, so that the value found after exec can only come from this drag.
    m_dropped.reset();
    drag->exec(Qt::MoveAction);
    // Empty when the drag was cancelled or dropped elsewhere, and then nothing moves. The value is
    // taken out before the move, which may rebuild the rows, so `grip` must not be used after
    // this.
    if (const auto dropped = std::exchange(m_dropped, std::nullopt))
        m_edits.move(dropped->first, dropped->second);
}
