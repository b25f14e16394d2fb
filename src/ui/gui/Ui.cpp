/*
 * Gathers steps that screens share, among them alerts, text focus, toolbar symbols and refilled
 * layouts. Alerts are parented through ModalFront::over and pass through wholeTexts, which breaks
 * long runs with breakableText and then makes the labels plain. confirm waits in its own event
 * loop, while tellThen returns at once and calls back later. The focus helpers share one
 * remembered field: focusForTyping stores it, and the delayed release in clearTextFocusSoon leaves
 * it alone.
 */
#include "ui/gui/Ui.h"

#include "ui/core/Opener.h"
#include "ui/core/UrlText.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ModalFront.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

bool Ui::confirm(QWidget* parent, const QString& message, const QString& info, const QString& button) {
    // Over the topmost sheet, which may go while the alert waits: the alert then goes with it,
    // as nothing was chosen.
    const QPointer<QMessageBox> box = new QMessageBox(ModalFront::over(parent));
    box->setIcon(QMessageBox::Warning);
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setInformativeText(info);
    wholeTexts(*box);
    QPushButton* accept = box->addButton(button, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(accept);
    box->setEscapeButton(cancel);
    box->exec();
    // The pointer is null if the alert was deleted during exec, so it is tested before
    // clickedButton; that case counts as a refusal.
    const bool accepted = box && box->clickedButton() == accept;
    delete box.data();
    return accepted;
}

void Ui::setLineText(QLineEdit* line, const QString& text) {
    line->setText(text);
    if (!line->hasFocus())
        line->setCursorPosition(0);
}

void Ui::plainTexts(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    // The box's own format covers its main text only. The informative text sits in a separate
    // label, which exists only once that text is set.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

// Splits a too-wide run greedily, each piece as long as fits. With room for four equal letters,
// "abcdefghij" overflows at the fifth, so "abcd" is closed off, then "efgh", and "ij" is added
// after the loop.
QString Ui::breakableText(const QString& text, const QFontMetrics& metrics, int width) {
    // The places the text may already break (spaces, after "/" or "-"), so only a run with none
    // for too long is given more.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = breaks.toNextBoundary();
        // No boundary left: the rest of the text is the last run.
        if (to < 0)
            to = text.size();
        const QString run = text.mid(from, to - from);
        if (metrics.horizontalAdvance(run) <= width) {
            out += run;
        } else {
            qsizetype start = 0;
            for (qsizetype i = 1; i <= run.size(); ++i) {
                // An end between the two halves of a surrogate pair is skipped, so a pair is
                // measured whole.
                if (i < run.size() && run[i].isLowSurrogate())
                    continue;
                // A piece of one unit is accepted however wide it is, since there is nothing in it
                // to split.
                if (metrics.horizontalAdvance(run.mid(start, i - start)) <= width || i - start <= 1)
                    continue;
                qsizetype end = i - 1;
                // The unit that overflowed was the second half of a pair, so the cut moves before
                // the first half and the pair starts the next piece.
                if (run[end].isLowSurrogate())
                    --end;
                out += run.mid(start, end - start) + QChar(0x200B);
                start = end;
            }
            out += run.mid(start);
        }
        from = to;
    }
    return out;
}

void Ui::wholeTexts(QMessageBox& box) {
    const QScreen* screen = box.screen();
    // Half of a 1920-pixel screen allows runs of 960; with no screen known the limit is 640.
    const int width = (screen ? screen->availableGeometry().width() : 1280) / 2;
    // Qt's own object name for the main text's label, whose font can differ from the box's. The
    // box's font serves when the label isn't found.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics(label ? label->font() : box.font());
    const QString text = breakableText(box.text(), metrics, width);
    if (text != box.text())
        box.setText(text);
    const QString info = breakableText(box.informativeText(), metrics, width);
    if (info != box.informativeText())
        box.setInformativeText(info);
    plainTexts(box);
}

void Ui::tellThen(QWidget* window, const QString& message, const std::function<void()>& then) {
    auto* box = new QMessageBox(QMessageBox::Information, QString(), message, QMessageBox::NoButton,
                                ModalFront::over(window));
    box->setTextFormat(Qt::PlainText);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    wholeTexts(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Closing is the only answer (OK, Escape, the title bar); an alert deleted with its window
    // never finishes, so nothing follows it.
    QObject::connect(box, &QDialog::finished, box, [then] {
        if (then)
            then();
    });
    // Returns at once, so whatever `then` captures must still be alive when the user closes the
    // alert.
    box->open();
}

void Ui::openURLString(QWidget* parent, Store& store, const QString& text) {
    const std::optional<QUrl> url = UrlText::address(text);
    if (!url)
        return;
    // The question runs an event loop, so `store` has to outlive the wait. An alert that goes with
    // its window answers false, and nothing is opened.
    if (!UrlText::opensWithoutAsking(*url) &&
        !confirm(parent, QStringLiteral("Open this link?"),
                 QStringLiteral("It is not a web or e-mail address, so it may open a file or start another "
                                "program:\n") +
                     url->toDisplayString(),
                 QStringLiteral("Open")))
        return;
    Opener::open(store, *url);
}

void Ui::handCursor(QWidget* widget) {
    widget->setCursor(Qt::PointingHandCursor);
}

QToolButton* Ui::toolbarButton(const QString& text, const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    // Kept on the button for tintToolbarSymbols to read back; the button has no icon until that
    // runs.
    button->setProperty("symbol", symbol);
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    handCursor(button);
    return button;
}

void Ui::tintToolbarSymbols(const QWidget* page, const QList<QToolButton*>& buttons) {
    const QColor text = page->palette().color(QPalette::ButtonText);
    for (QToolButton* button : buttons)
        button->setIcon(QIcon(Icons::tinted(button->property("symbol").toString(), button->iconSize().width(),
                                            text, page->devicePixelRatioF())));
}

namespace {

// Date and time editors derive from QAbstractSpinBox, so they count as text inputs too.
bool isTextInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// The field given the keyboard on purpose, until it loses it.
QPointer<QWidget>& typingField() {
    // A QPointer, so a field deleted while remembered turns to null by itself.
    static QPointer<QWidget> field;
    return field;
}

class AutoFocusClearer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            Ui::clearTextFocusSoon();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void Ui::clearsAutoFocus(QWidget* page) {
    // Owned by the page, so the filter lives as long as what it watches.
    page->installEventFilter(new AutoFocusClearer(page));
}

void Ui::clearTextFocusSoon() {
    // The delay lets the window hand out its focus first. No page is captured, so one closed
    // within the 50 milliseconds does no harm, and a field passed to focusForTyping in that time
    // is still spared.
    QTimer::singleShot(50, qApp, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QWidget* focused = window->focusWidget();
            if (focused && isTextInput(focused) && focused != typingField())
                focused->clearFocus();
        }
    });
}

void Ui::focusForTyping(QWidget* field) {
    // Connected once, at the first call, for the life of the application. Any loss of focus by the
    // remembered field forgets it, so a later release treats it like the others.
    static const QMetaObject::Connection forgets =
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget*) {
            if (old && old == typingField())
                typingField() = nullptr;
        });
    Q_UNUSED(forgets);
    field->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    // Moving from one such field to another first clears the old one through focusChanged, then
    // stores the new one here. It is stored even if the page isn't shown yet and the focus is
    // still to arrive.
    typingField() = field;
}

void Ui::addMessage(QFileDialog& dialog, const QString& message) {
    // Has to come first: a native dialog has no Qt layout for the label to join.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = new QLabel(message, &dialog);
    label->setObjectName(QStringLiteral("dialogMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Rows count from 0, so rowCount() is the first free row below the fields; the label spans
    // every column.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

QWidget* Ui::tileRow(const QList<QWidget*>& tiles, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* tile : tiles) {
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Equal stretch for every tile, so extra width is shared evenly.
        layout->addWidget(tile, 1);
    }
    // Not Fixed: that holds the row to its plain size hint, shorter than a tile whose second line
    // wraps at the width it is given; the height for its width is its least.
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return row;
}

void Ui::contentsChanged(QWidget* widget) {
    // Each ancestor below the window is told as well, since its own size hint may rest on the one
    // that changed. The window itself is left out.
    for (QWidget* at = widget; at && !at->isWindow(); at = at->parentWidget())
        at->updateGeometry();
}

void Ui::clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater alone would leave the old widget on screen, over the new contents, until
            // control returns to the event loop.
            widget->hide();
            widget->deleteLater();
        }
        // Deleting the item doesn't delete its widget, which Qt leaves to its parent or to
        // deleteLater.
        delete item;
    }
}
