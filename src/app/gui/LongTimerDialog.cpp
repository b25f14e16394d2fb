#include "app/gui/LongTimerDialog.h"

#include "store/core/LongTimer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

LongTimerDialog::LongTimerDialog(QWidget* parent) : m_parent(parent) {}

LongTimerAnswer LongTimerDialog::ask(const QDateTime& start, double ranHours, const QString& projectName) {
    QString explanation = LongTimer::explanation(start);
    QString fieldText = LongTimer::shown(ranHours);
    for (;;) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Tamrel Studio"),
                        LongTimer::message(projectName, ranHours), QMessageBox::NoButton, m_parent);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(explanation);
        QPushButton* log = box.addButton(QStringLiteral("Log Time"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Keep Running"), QMessageBox::RejectRole);
        QPushButton* drop = box.addButton(QStringLiteral("Don't Log It"), QMessageBox::DestructiveRole);
        box.setDefaultButton(log);

        auto* accessory = new QWidget(&box);
        auto* row = new QHBoxLayout(accessory);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* field = new QLineEdit(fieldText, accessory);
        field->setObjectName(QStringLiteral("hoursField"));
        field->setFixedWidth(90);
        auto* hint = new QLabel(QStringLiteral("hours:minutes"), accessory);
        hint->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(field);
        row->addWidget(hint);
        row->addStretch(1);
        // QMessageBox has no accessory slot: put the row under the texts, across the columns.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        QMetaObject::invokeMethod(field, [field] { field->setFocus(); field->selectAll(); }, Qt::QueuedConnection);

        box.exec();
        if (box.clickedButton() == drop)
            return {LongTimerAnswer::Kind::dontLog, 0};
        if (box.clickedButton() != log)
            return {LongTimerAnswer::Kind::keepRunning, 0};
        const QString typed = field->text();
        if (const auto hours = LongTimer::parse(typed, ranHours)) {
            // The unchanged text keeps the seconds the shown minutes leave out.
            return {LongTimerAnswer::Kind::log, typed == LongTimer::shown(ranHours) ? ranHours : *hours};
        }
        explanation = LongTimer::instruction(ranHours);
        fieldText = typed;
    }
}
