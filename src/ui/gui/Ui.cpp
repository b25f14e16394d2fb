#include "ui/gui/Ui.h"

#include "ui/core/Opener.h"
#include "ui/core/UrlText.h"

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
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

bool Ui::confirm(QWidget* parent, const QString& message, const QString& info, const QString& button) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(info);
    plainTexts(box);
    QPushButton* accept = box.addButton(button, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(accept);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == accept;
}

void Ui::plainTexts(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

void Ui::openURLString(QWidget* parent, Store& store, const QString& text) {
    const std::optional<QUrl> url = UrlText::address(text);
    if (!url)
        return;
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

namespace {

bool isTextInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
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
    page->installEventFilter(new AutoFocusClearer(page));
}

void Ui::clearTextFocusSoon() {
    QTimer::singleShot(50, qApp, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QWidget* focused = window->focusWidget();
            if (focused && isTextInput(focused))
                focused->clearFocus();
        }
    });
}

void Ui::addMessage(QFileDialog& dialog, const QString& message) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = new QLabel(message, &dialog);
    label->setObjectName(QStringLiteral("dialogMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

QWidget* Ui::tileRow(const QList<QWidget*>& tiles, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* tile : tiles) {
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        layout->addWidget(tile, 1);
    }
    // Not Fixed: that holds the row to its plain size hint, shorter than a tile whose second line
    // wraps at the width it is given; the height for its width is its least.
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return row;
}

void Ui::contentsChanged(QWidget* widget) {
    for (QWidget* at = widget; at && !at->isWindow(); at = at->parentWidget())
        at->updateGeometry();
}

void Ui::clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}
