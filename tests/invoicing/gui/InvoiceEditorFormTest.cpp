/*
 * Drives the invoice editing form through its own widgets and checks what it shows against what
 * the store then holds. A test makes an invoice through InvoiceMakers, opens a form on its id,
 * clicks, types or drops, and reads the result back with storedInvoice, because the local invoice
 * is a copy from before the edits. The clock is fixed before each test and released after it, so
 * dates in messages can be compared as text. Checks of focus, visibility or geometry need the form
 * shown first, and some of them wait, since layout and focus settle through the event loop.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "documents/core/SentDocuments.h"
#include "documents/gui/SentLockBanner.h"
#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/gui/InvoiceEditorForm.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/DuplicateNumberWarning.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/ProjectPicker.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace InvoiceEditorFormTestFile {

// Looks the button up by object name because its text changes between "Unlock to edit" and "Lock".
// The result is null if the banner has no such child, and callers use it unchecked.
QPushButton* lockToggle(const InvoiceEditorForm& form) {
    return form.lockBanner()->findChild<QPushButton*>(QStringLiteral("lockToggle"));
}
// Goes by the start of the tooltip, so the same helper serves both line rows and payment rows. It
// returns null when a row has no such button.
QToolButton* removeButtonOf(QWidget* row) {
    for (QToolButton* button : row->findChildren<QToolButton*>())
        if (button->toolTip().startsWith(QStringLiteral("Remove this")))
            return button;
    return nullptr;
}

class InvoiceEditorFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The test framework runs this before each test function. The lock banner test relies on this
    // date when it expects "20 Mar 2026".
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void theFooterAndTheLines() {
        // The directory is declared before the store and the store before the form. Locals are
        // destroyed in reverse, so the form goes first and the files outlive the store that uses
        // them.
        FreshDataDir dir;
        Store store{dir.options()};
        // The net sum is 2 × 100 + 1 × 50 = 250. VAT at 16% adds 40, which gives the total of 290
        // in the footer.
        const Invoice invoice =
            InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                      {InvoiceLine::create(QStringLiteral("Logo"), 2, 100, 16),
                                       InvoiceLine::create(QStringLiteral("Icons"), 1, 50, 16)});
        InvoiceEditorForm form(store, invoice.id);
        QCOMPARE(form.footerText(),
                 QStringLiteral("Subtotal \u00A3250.00 \u00B7 VAT \u00A340.00 \u00B7 Total \u00A3290.00"));
        QCOMPARE(form.lineRows().size(), 2);
        QCOMPARE(form.sentText(), QStringLiteral("Not sent"));
        QVERIFY(!form.showsLastReminder());
        // This form is never shown, so isVisible() would be false for every part of it. isHidden()
        // tells whether the section itself was hidden.
        QVERIFY(form.lockSection()->isHidden());

        form.addLineButton()->click();
        QCOMPARE(form.lineRows().size(), 3);
        // Removing both priced lines leaves the blank one, which can't go.
        removeButtonOf(form.lineRows()[0])->click();
        // Index 0 again, because the "Icons" row moved up when "Logo" went. The rows are fetched
        // anew for each click rather than kept across a removal.
        removeButtonOf(form.lineRows()[0])->click();
        QCOMPARE(storedInvoice(store, invoice.id).lines.size(), 1);
        QCOMPARE(form.lineRows().size(), 1);
        QVERIFY(!removeButtonOf(form.lineRows()[0])->isEnabled());
        QCOMPARE(form.footerText(),
                 QStringLiteral("Subtotal \u00A30.00 \u00B7 VAT \u00A30.00 \u00B7 Total \u00A30.00"));
    }

    // Typed as the user types: a line's description, Tab, its quantity, Tab, its price, Tab, its
    // rate, Tab, and on to the next line's description. The remove button is no stop on the way.
    void tabTypesAlongTheLines() {
        FreshDataDir dir;
        Store store{dir.options()};
        // The second, blank line gives the last Tab somewhere to land. The first starts with
        // quantity 1, so the 2 typed later must replace it and not make 12 or 21.
        const Invoice invoice =
            InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                      {InvoiceLine::create(QString(), 1, 0, 0), InvoiceLine::create()});
        InvoiceEditorForm form(store, invoice.id);
        form.resize(700, 900);
        form.show();
        // Key presses below go to the application's focus widget, and there is none until the
        // window is active.
        VERIFY_ACTIVE(&form);
        auto* description = form.lineRows()[0]->findChild<FormTextEditor*>();
        description->setFocus(Qt::MouseFocusReason);
        TRY_VERIFY(description->hasFocus());
        const QStringList typed{"Logo", "2", "450.50", "20", "Icons"};
        // Text goes to whatever holds the focus, never to a named field, so a wrong Tab order puts
        // a value in the wrong place and fails the comparisons below. The first entry is told
        // apart by its text, so no later entry may also be "Logo".
        for (const QString& text : typed) {
            if (text != typed.first())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), text);
        }
        const Invoice stored = storedInvoice(store, invoice.id);
        QCOMPARE(stored.lines[0].description, QStringLiteral("Logo"));
        QCOMPARE(stored.lines[0].quantity, 2.0);
        QCOMPARE(stored.lines[0].unitPrice, 450.5);
        QCOMPARE(stored.lines[0].vatRate, 20.0);
        QCOMPARE(stored.lines[1].description, QStringLiteral("Icons"));
        // Still there for the pointer, and named for a screen reader.
        QToolButton* remove = removeButtonOf(form.lineRows()[0]);
        QVERIFY(remove->isVisible());
        QVERIFY(!remove->accessibleName().isEmpty());
    }

    void openingTheFormChangesNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 100, 0)});
        // The spy starts after the invoice is made, so that change isn't counted.
        QSignalSpy changes(&store, &Store::changed);
        InvoiceEditorForm form(store, invoice.id);
        form.show();
        VERIFY_EXPOSED(&form);
        // A deliberate change proves that the spy is listening. A write on opening would make the
        // count 2, and a deaf spy would leave it at 0.
        InvoiceLifecycle::markSent(store, invoice.id);
        QCOMPARE(changes.size(), 1); // only the one change made here
        QCOMPARE(storedInvoice(store, invoice.id).issueDate, invoice.issueDate);
    }

    void aSentInvoiceIsLockedButItsPaymentsGo() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 100, 0)});
        // Nothing here calls markSent: recording a payment is enough to make the invoice count as
        // sent, as the banner's message below confirms. The 30 paid of 100 leaves the balance of
        // 70.
        InvoiceLifecycle::recordPayment(store, invoice.id, InvoicePayment::create(30, PaymentMethod::cash));
        InvoiceEditorForm form(store, invoice.id);
        QVERIFY(form.locked());
        QVERIFY(!form.lockSection()->isHidden());
        QCOMPARE(lockToggle(form)->text(), QStringLiteral("Unlock to edit"));
        QVERIFY(form.lockBanner()->message().startsWith(
            QStringLiteral("This invoice was marked as sent on 20 Mar 2026")));
        QVERIFY(!form.invoiceSection()->isEnabled());
        QVERIFY(!form.linesSection()->isEnabled());
        QVERIFY(!form.notesSection()->isEnabled());
        QCOMPARE(form.balanceText(), QStringLiteral("\u00A370.00"));
        QCOMPARE(form.paymentRows().size(), 1);
        QToolButton* remove = removeButtonOf(form.paymentRows()[0]);
        // The null check comes first because the helper may find nothing. The button must work
        // while the sections above are disabled, so the payments can't sit inside any of those.
        QVERIFY(remove && remove->isEnabled() && remove->isEnabledTo(&form));
        remove->click();
        QVERIFY(storedInvoice(store, invoice.id).payments.isEmpty());
        QCOMPARE(form.balanceText(), QStringLiteral("\u00A3100.00"));

        lockToggle(form)->click();
        QVERIFY(!form.locked());
        QCOMPARE(lockToggle(form)->text(), QStringLiteral("Lock"));
        QVERIFY(form.invoiceSection()->isEnabled());
        QVERIFY(form.lockBanner()->message().startsWith(QStringLiteral("Unlocked.")));
        // A new visit starts locked again.
        InvoiceEditorForm again(store, invoice.id);
        // The first form is still open and unlocked at this point, so unlocking belongs to one
        // form and doesn't carry over to another on the same invoice.
        QVERIFY(again.locked());
    }

    // "Use current details" hides itself once used; the focus stays on the banner rather than
    // passing to Number with the number selected for the next key to replace.
    void useCurrentDetailsKeepsTheFocusOnTheBanner() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client acme = Client::create(QStringLiteral("Acme"));
        acme.address = QStringLiteral("1 Old Road");
        // The client has to be in the store before the invoice is made from its id.
        store.update([&](Database& db) { db.clients = {acme}; });
        const Invoice invoice = InvoiceMakers::newInvoice(
            store, acme.id, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 100, 0)});
        // Marks the invoice as sent by hand and keeps the client's details as they are now, with
        // "1 Old Road". This must come before the address changes below, or the kept and current
        // details would not differ and there would be nothing to bring up to date.
        store.update([&](Database& db) {
            db.invoices.editById(invoice.id)->sentAt = Clock::now();
            SentDocuments::keepDetailsOnSentDocuments(db);
        });
        store.update(
            [&](Database& db) { db.clients.editById(acme.id)->address = QStringLiteral("2 New Road"); });
        InvoiceEditorForm form(store, invoice.id);
        form.resize(900, 700);
        form.show();
        VERIFY_ACTIVE(&form);
        // A simulated mouse press can move the keyboard focus as a user's would, which click()
        // doesn't do. Where the focus ends up is the point of this test.
        QTest::mouseClick(lockToggle(form), Qt::LeftButton);
        auto* useCurrent = form.lockBanner()->findChild<QPushButton*>(QStringLiteral("useCurrentDetails"));
        QVERIFY(useCurrent->isVisible());
        QTest::mouseClick(useCurrent, Qt::LeftButton);
        QCOMPARE(storedInvoice(store, invoice.id).sentDetails->client->address, QStringLiteral("2 New Road"));
        QVERIFY(!useCurrent->isVisible());
        // Qt passes the focus on when the widget holding it is hidden, so it has to be put on the
        // lock button on purpose. The null check gives a clearer failure if no widget has it.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus, lockToggle(form));
        QCOMPARE(lockToggle(form)->text(), QStringLiteral("Lock"));
        // Goes through every line edit in the form, so a selection left in any field is caught,
        // not just one in the number.
        for (const QLineEdit* field : form.findChildren<QLineEdit*>())
            QVERIFY2(!field->hasSelectedText(), qPrintable(field->text()));
    }

    void aLineDraggedBelowTheOthersGoesLast() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice =
            InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                      {InvoiceLine::create(QStringLiteral("A"), 1, 10, 0),
                                       InvoiceLine::create(QStringLiteral("B"), 1, 20, 0),
                                       InvoiceLine::create(QStringLiteral("C"), 1, 30, 0)});
        InvoiceEditorForm form(store, invoice.id);
        form.resize(600, 900);
        form.show();
        VERIFY_EXPOSED(&form);
        // The rows' parent takes the drop, so the events are sent there and the position is in its
        // coordinates, the same ones that a row's geometry() uses.
        QWidget* host = form.lineRows().first()->parentWidget();
        QMimeData data;
        // The drag carries the id of line "A" as bytes, and the drop finds the line to move by it.
        data.setData(QStringLiteral("application/x-tamrel-document-line"),
                     invoice.lines.first().id.toByteArray());
        // Just inside the bottom edge of the last row, so the drop counts as after "C" and not
        // before it.
        const QPoint below(10, form.lineRows().last()->geometry().bottom() - 2);
        // Drag events hold only a pointer to the data, so it must outlive both. The enter event
        // has to be accepted before the drop is sent, as in a real drag.
        QDragEnterEvent enter(below, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(below), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host, &drop);
        QStringList order;
        for (const InvoiceLine& line : storedInvoice(store, invoice.id).lines)
            order << line.description;
        QCOMPARE(order, (QStringList{"B", "C", "A"}));
        // The dragged row was moved, not added a second time.
        QCOMPARE(form.lineRows().size(), 3);
    }

    // The warning under the number and the last reminder take their space only while shown.
    void hiddenRowsLeaveNoGap() {
        FreshDataDir dir;
        Store store{dir.options()};
        InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        const Invoice second = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        InvoiceEditorForm form(store, second.id);
        form.resize(600, 1400);
        form.show();
        VERIFY_EXPOSED(&form);
        // Positions are mapped to the form, so widgets with different parents can be compared.
        const auto top = [&](QWidget* widget) { return widget->mapTo(&form, QPoint(0, 0)).y(); };
        QWidget* client = form.clientPicker();
        QWidget* project = form.projectPicker();
        // The distance from client to project has no hidden row in between, so it serves as the
        // measure. If the hidden warning still took space, number to client would be longer.
        const int rowStep = top(project) - top(client);
        TRY_COMPARE(top(client) - top(form.numberField()), rowStep);

        form.numberField()->clear();
        QTest::keyClicks(form.numberField(), QStringLiteral("INV-0001"));
        QVERIFY(form.duplicateWarning());
        // The warning now stands between the two fields and pushes the client down. Layout follows
        // later through the event loop, hence the waiting check.
        TRY_VERIFY(top(client) - top(form.numberField()) > rowStep);
        form.duplicateWarning()->useButton()->click();
        TRY_COMPARE(top(client) - top(form.numberField()), rowStep);
        QVERIFY(!form.showsLastReminder());
    }

    void aRepeatedNumberIsWarnedAbout() {
        FreshDataDir dir;
        Store store{dir.options()};
        InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        const Invoice second = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        InvoiceEditorForm form(store, second.id);
        form.show();
        QVERIFY(!form.duplicateWarning());
        form.numberField()->clear();
        // The leading space and small letters show that the comparison ignores both, while the
        // number is stored exactly as typed.
        QTest::keyClicks(form.numberField(), QStringLiteral(" inv-0001"));
        QCOMPARE(storedInvoice(store, second.id).number, QStringLiteral(" inv-0001"));
        QVERIFY(form.duplicateWarning());
        // The two invoices made above took 1 and 2, so 3 is the next number offered. Taking it
        // moves the counter on to 4.
        QCOMPARE(form.duplicateWarning()->useButton()->text(), QStringLiteral("Use INV-0003"));
        form.duplicateWarning()->useButton()->click();
        QCOMPARE(storedInvoice(store, second.id).number, QStringLiteral("INV-0003"));
        QCOMPARE(store.db().settings.nextInvoiceNumber, 4);
        TRY_VERIFY(!form.duplicateWarning());
    }
};

TAMREL_TEST(InvoiceEditorFormTest)

} // namespace InvoiceEditorFormTestFile
#include "InvoiceEditorFormTest.moc"
