#include "documents/gui/FollowUpAlerts.h"
#include "ui/gui/ModalFront.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

FollowUpAlerts::FollowUpAlerts(QWidget* window) : m_window(window) {}

void FollowUpAlerts::ask(Store& store) {
    SendFollowUp::ask(store, m_settings, *this);
}

bool FollowUpAlerts::canAsk() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive && !QApplication::activeModalWidget();
}

FollowUpQuestions::Answer FollowUpAlerts::askSent(const QString& number, Answer likely) {
    return alert(SendFollowUp::sentMessage(number), SendFollowUp::sentInformativeText(),
                 QStringLiteral("Mark as Sent"), likely);
}

FollowUpQuestions::Answer FollowUpAlerts::askReminded(const QString& number, Answer likely) {
    return alert(SendFollowUp::remindedMessage(number), SendFollowUp::remindedInformativeText(),
                 QStringLiteral("Yes, Sent"), likely);
}

bool FollowUpAlerts::confirm(const QString& message, const QString& info, const QString& button) {
    return Ui::confirm(m_window, message, info, button);
}

FollowUpQuestions::Answer FollowUpAlerts::alert(const QString& message, const QString& info,
                                                const QString& yes, Answer likely) {
    // Over a sheet left open, which may go while the question waits: it then goes with it, to be
    // asked later.
    const QPointer<QMessageBox> box = new QMessageBox(ModalFront::over(m_window));
    box->setWindowModality(Qt::ApplicationModal);
    box->setIcon(QMessageBox::Question);
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setInformativeText(info);
    Ui::wholeTexts(*box);
    // One role for all three, so they stand in this order whatever the desktop's button layout;
    // Escape asks again later.
    QPushButton* sent = box->addButton(yes, QMessageBox::ActionRole);
    QPushButton* notSent = box->addButton(QStringLiteral("Not Sent"), QMessageBox::ActionRole);
    QPushButton* later = box->addButton(QStringLiteral("Ask Me Later"), QMessageBox::ActionRole);
    // Return gives the likely answer: never the mark for an e-mail the program closed unsent.
    box->setDefaultButton(likely == Answer::sent ? sent : likely == Answer::notSent ? notSent : later);
    box->setEscapeButton(later);
    box->exec();
    const QAbstractButton* clicked = box ? box->clickedButton() : nullptr;
    delete box.data();
    if (clicked && clicked == sent)
        return Answer::sent;
    if (clicked && clicked == notSent)
        return Answer::notSent;
    return Answer::later;
}
