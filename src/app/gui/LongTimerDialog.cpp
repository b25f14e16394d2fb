#include "app/gui/LongTimerDialog.h"

#include "store/core/LongTimer.h"
#include "ui/gui/ModalFront.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// QMessageBox has no accessory slot: the accessory goes under the informative text, in the text
// column, and the buttons move down a row.
void placeAccessory(QMessageBox& box, QWidget* accessory) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* buttons = box.findChild<QDialogButtonBox*>();
    auto* info = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!grid || !buttons || !info || grid->indexOf(buttons) < 0 || grid->indexOf(info) < 0) {
        accessory->hide();
        return;
    }
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rows, &columns);
    int infoRow = 0, textColumn = 0, unused = 0;
    grid->getItemPosition(grid->indexOf(info), &infoRow, &textColumn, &unused, &unused);
    grid->removeWidget(buttons);
    grid->addWidget(accessory, row, textColumn, Qt::AlignLeft);
    grid->addWidget(buttons, row + 1, column, rows, columns);
}

} // namespace

LongTimerDialog::LongTimerDialog(QWidget* parent) : m_parent(parent) {}

LongTimerAnswer LongTimerDialog::ask(const QDateTime& start, double ranHours, const QString& projectName) {
    QString explanation = LongTimer::explanation(start);
    QString fieldText = LongTimer::shown(ranHours);
    for (;;) {
        // Over a sheet open on the window, which may go while the question waits: the timer then
        // keeps running.
        const QPointer<QMessageBox> box = new QMessageBox(
            QMessageBox::Question, QStringLiteral("Tamrel Studio"), LongTimer::message(projectName, ranHours),
            QMessageBox::NoButton, ModalFront::over(m_parent));
        box->setTextFormat(Qt::PlainText);
        box->setInformativeText(explanation);
        Ui::wholeTexts(*box);
        box->setWindowModality(Qt::ApplicationModal);
        // One role for all three, so the order is the one given whatever the desktop's button
        // layout; Escape keeps the timer running.
        QPushButton* log = box->addButton(QStringLiteral("Log Time"), QMessageBox::ActionRole);
        QPushButton* keep = box->addButton(QStringLiteral("Keep Running"), QMessageBox::ActionRole);
        QPushButton* drop = box->addButton(QStringLiteral("Don't Log It"), QMessageBox::ActionRole);
        box->setDefaultButton(log);
        box->setEscapeButton(keep);

        auto* accessory = new QWidget(box);
        accessory->setObjectName(QStringLiteral("accessory"));
        accessory->setFixedSize(230, 24);
        auto* field = new QLineEdit(fieldText, accessory);
        field->setObjectName(QStringLiteral("hoursField"));
        field->setGeometry(0, 0, 90, 24);
        auto* hint = new QLabel(QStringLiteral("hours:minutes"), accessory);
        hint->setGeometry(98, 3, 130, 18);
        QPalette secondary = hint->palette();
        secondary.setColor(QPalette::WindowText, Theme::secondary(hint->palette()));
        hint->setPalette(secondary);
        placeAccessory(*box, accessory);
        QMetaObject::invokeMethod(
            field,
            [field] {
                field->setFocus();
                field->selectAll();
            },
            Qt::QueuedConnection);

        box->exec();
        const QAbstractButton* clicked = box ? box->clickedButton() : nullptr;
        const QString typed = box ? field->text() : QString();
        delete box.data();
        if (clicked && clicked == drop)
            return {LongTimerAnswer::Kind::discard, 0};
        if (!clicked || clicked != log)
            return {LongTimerAnswer::Kind::keepRunning, 0};
        if (const auto hours = LongTimer::parse(typed, ranHours)) {
            // The unchanged text keeps the seconds the shown minutes leave out.
            return {LongTimerAnswer::Kind::log, typed == LongTimer::shown(ranHours) ? ranHours : *hours};
        }
        explanation = LongTimer::instruction(ranHours);
        fieldText = typed;
    }
}
