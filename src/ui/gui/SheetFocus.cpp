#include "ui/gui/SheetFocus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>

namespace {

constexpr int outsideLayouts = 1 << 20;

void flatten(const QLayout* layout, QList<const QWidget*>& widgets) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (const QWidget* widget = item->widget())
            widgets << widget;
        else if (const QLayout* inner = item->layout())
            flatten(inner, widgets);
    }
}

// Where `child` stands among its parent's children: its place in the parent's layout, nested
// layouts read in order; a child outside every layout after those in one, as made.
int placeIn(const QWidget* parent, const QWidget* child) {
    if (const QLayout* layout = parent->layout()) {
        QList<const QWidget*> laidOut;
        flatten(layout, laidOut);
        if (const qsizetype at = laidOut.indexOf(child); at >= 0)
            return int(at);
    }
    return outsideLayouts + int(parent->children().indexOf(const_cast<QWidget*>(child)));
}

QList<int> placeOf(const QWidget* sheet, const QWidget* widget) {
    QList<int> place;
    for (const QWidget* w = widget; w && w != sheet; w = w->parentWidget())
        place.prepend(w->parentWidget() ? placeIn(w->parentWidget(), w) : 0);
    return place;
}

// `within` a sheet, or a part of a window such as a page.
bool takesTab(const QWidget* within, const QWidget* widget) {
    // A widget that hands its focus on is stood for by the one it hands it to.
    return widget != within && !widget->isWindow() &&
           (within->isWindow() ? widget->window() == within : within->isAncestorOf(widget)) &&
           (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// The widgets that take Tab, in the order of the sheet's chain now. The chain goes round the
// whole window, so a page's is found in its window's.
QList<QWidget*> tabStops(QWidget* sheet) {
    QList<QWidget*> stops;
    for (QWidget* w = sheet->nextInFocusChain(); w && w != sheet; w = w->nextInFocusChain()) {
        if (takesTab(sheet, w) && !stops.contains(w))
            stops << w;
    }
    return stops;
}

// A field the user types in or chooses with, as opposed to a command, a link or a view.
bool isField(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->isCheckable();
    if (qobject_cast<const QLabel*>(widget))
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (qobject_cast<const QAbstractItemView*>(widget))
        return true;
    return !qobject_cast<const QAbstractScrollArea*>(widget);
}

// A field that takes typed text; a date or a number stepped with arrows is chosen, not typed.
bool isTextField(const QWidget* widget) {
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(line->parentWidget());
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

} // namespace

void SheetFocus::install(QDialog* sheet) {
    if (!sheet || sheet->findChild<SheetFocus*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new SheetFocus(sheet);
}

SheetFocus::SheetFocus(QDialog* sheet) : QObject(sheet), m_sheet(sheet) {
    sheet->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

QList<QWidget*> SheetFocus::formOrder(QWidget* sheet) {
    const QList<QWidget*> chain = tabStops(sheet);
    QList<std::pair<QList<int>, QWidget*>> placed;
    placed.reserve(chain.size());
    for (QWidget* w : std::as_const(chain))
        placed.append({placeOf(sheet, w), w});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QWidget*> order;
    order.reserve(placed.size());
    for (const auto& entry : std::as_const(placed))
        order << entry.second;
    return order;
}

namespace {
QList<QWidget*> shownFields(QWidget* within) {
    QList<QWidget*> order = SheetFocus::formOrder(within);
    order.removeIf(
        [within](const QWidget* w) { return !w->isEnabled() || !w->isVisibleTo(within) || !isField(w); });
    return order;
}

QWidget* firstText(const QList<QWidget*>& fields) {
    const auto text = std::find_if(fields.begin(), fields.end(), isTextField);
    return text != fields.end() ? *text : nullptr;
}
} // namespace

QWidget* SheetFocus::firstField(QWidget* sheet) {
    const QList<QWidget*> fields = shownFields(sheet);
    if (QWidget* text = firstText(fields))
        return text;
    return fields.isEmpty() ? nullptr : fields.first();
}

QWidget* SheetFocus::firstTextField(QWidget* within) {
    return firstText(shownFields(within));
}

void SheetFocus::order(QWidget* sheet) {
    const QList<QWidget*> order = formOrder(sheet);
    // Only when it differs: most focus changes find the chain as it should be.
    if (tabStops(sheet) == order)
        return;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

bool SheetFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sheet && event->type() == QEvent::Show) {
        order(m_sheet);
        // The sheet's own choice stands where it made one; the form's frame or a button doesn't.
        const QWidget* chosen = m_sheet->focusWidget();
        if (!chosen || !isField(chosen) || !chosen->isVisibleTo(m_sheet)) {
            if (QWidget* first = firstField(m_sheet))
                first->setFocus(Qt::TabFocusReason);
        }
    }
    return QObject::eventFilter(watched, event);
}

void SheetFocus::focusChanged(QWidget* now) {
    if (!now || now->window() != m_sheet)
        return;
    // Rows a sheet builds again (a receipt attached) are made after its buttons.
    order(m_sheet);
    // A click lands on what the user sees already; the keyboard may land below the fold.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    for (QWidget* w = now->parentWidget(); w && w != m_sheet; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(now);
    }
}
