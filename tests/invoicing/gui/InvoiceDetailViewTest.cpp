/*
 * Drives the invoice page against a store in its own data directory and checks two things after
 * each step: what the page shows, and what the store then holds. Changes come from the page's own
 * controls or straight through the store and InvoiceLifecycle, and the page has to follow both. An
 * AlertScript must exist before the action that raises an alert; it gives the answers in order and
 * is read afterwards for what was asked. The longest tests bill the same item on two invoices, by
 * voiding or deleting the first and then restoring it, and check that neither goes out without a
 * question.
 */
#include "AlertScript.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "documents/core/SendFollowUp.h"
#include "documents/gui/DocumentActions.h"
#include "documents/gui/DocumentPreview.h"
#include "documents/gui/FollowUpAlerts.h"
#include "documents/gui/SentLockBanner.h"
#include "expenses/core/ExpenseBilling.h"
#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/gui/InvoiceDetailView.h"
#include "invoicing/gui/InvoiceEditorForm.h"
#include "invoicing/gui/InvoiceTimeButton.h"
#include "invoicing/gui/InvoiceTimeSheet.h"
#include "invoicing/gui/PaymentSheet.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/BillingLinks.h"
#include "store/core/RestoreNotes.h"
#include "store/core/Store.h"
#include "store/gui/BinRowDelegate.h"
#include "store/gui/RecentlyDeletedView.h"
#include "ui/gui/FormField.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/Pill.h"
#include "ui/gui/RowListView.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace InvoiceDetailViewTestFile {

using More = InvoiceToolbar::More;

// A £290 invoice numbered INV-0007.
Invoice makeInvoice(Store& store) {
    // One line of 250 with 16 percent on top: 250 + 40 = 290, the balance the payment sheet test
    // expects.
    Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                                {InvoiceLine::create(QStringLiteral("Logo"), 1, 250, 16)});
    // The number is a second change to the store, after the one that made the invoice, so a test
    // that wants the invoice gone again has to undo twice.
    store.update(
        [&](Database& db) { db.invoices.editById(invoice.id)->number = QStringLiteral("INV-0007"); });
    // Read back from the store, since the local copy was taken before the number was set and still
    // has the old one.
    return storedInvoice(store, invoice.id);
}

// A project with one time entry, billed on a new invoice at each bill(): INV-0001, INV-0002.
struct BilledTime {
    // A reference: the store has to outlive this object.
    Store& store;
    Project project = Project::create(QStringLiteral("Site"));
    // This copy stays as it was built. Billing marks the store's entry, not this one, which is why
    // billedOn() asks the store.
    TimeEntry entry = TimeEntry::create(2, QStringLiteral("Layout"), true);

    explicit BilledTime(Store& into) : store(into) {
        project.hourlyRate = 80;
        project.timeEntries = {entry};
        store.update([&](Database& db) { db.projects.append(project); });
    }
    // The tests free the entry before they bill it a second time, by voiding or deleting the
    // invoice that had it.
    Invoice bill() const {
        return *InvoiceMakers::invoiceTime(store, project.id, {entry}, std::nullopt, true);
    }
    // Looks at the first entry of the first project, so it holds only while this project is the
    // first in the store. Empty when no invoice bills the entry.
    std::optional<QUuid> billedOn() const {
        return store.db().projects.first().timeEntries.first().invoiceId;
    }
};

// The one alert said INV-0001 came back without the time INV-0002 bills.
void saidTheTimeStaysOnTheSecond(const AlertScript& script) {
    // Checked first, because the lines below read seen()[0]. A failed QCOMPARE returns from this
    // helper only: the test is marked as failed but its caller runs on.
    QCOMPARE(script.seen().size(), 1);
    QCOMPARE(script.seen()[0].text,
             QStringLiteral("INV-0001 still charges 1 time entry that is billed on INV-0002 now: take it off "
                            "one of the invoices, or the client is charged for it twice."));
    QCOMPARE(script.seen()[0].buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(script.seen()[0].plain);
}

// Restores the newest item of Recently deleted by its row's Restore, as the user does.
void restoreFromTheBin(Store& store) {
    // The view lives only as long as this call, so it is gone before the caller opens an invoice
    // page.
    RecentlyDeletedView bin(store);
    bin.resize(800, 400);
    bin.show();
    VERIFY_EXPOSED(&bin);
    // Row 0 is the newest item. The view is exposed by now, so the row is laid out and the
    // action's rectangle is a place that can be clicked.
    const RowAction restore = bin.list()->action(bin.list()->model()->index(0, 0), BinRowDelegate::restore);
    QVERIFY(!restore.isNull());
    // The click goes to the viewport, which is where an item view takes its mouse events, and not
    // to the list widget around it.
    QTest::mouseClick(bin.list()->viewport(), Qt::LeftButton, {}, restore.rect.center());
}

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it. A slot
// with a twin ending in _data runs once for each row the twin adds, and each run builds a store
// and page of its own.
class InvoiceDetailViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Noon on 20 March 2026 for every test, so that dates such as a due date of 1 February 2026
    // are past whatever day the tests run.
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    // Runs after a failed test too, so a fixed clock doesn't leak out of this class.
    void cleanup() { Clock::setNow(std::nullopt); }

    // The checks follow run() directly, with no event loop between: the pill, the menu and the
    // lock have to be up to date by the time it returns.
    void theToolbarFollowsTheInvoice() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store);
        InvoiceDetailView page(store, nav, invoice.id);
        QCOMPARE(page.title(), QStringLiteral("Invoice INV-0007"));
        QCOMPARE(page.statusPill()->text(), QStringLiteral("Draft"));
        QVERIFY(!page.recordPaymentButton()->isHidden());
        // The empty string is the gap between two groups of menu items.
        QCOMPARE(page.moreItems(), (QStringList{"Mark as sent (without emailing)", "Mark fully paid today",
                                                "", "Void invoice", "Delete draft"}));

        page.run(More::markFullyPaid);
        QCOMPARE(page.statusPill()->text(), QStringLiteral("Paid"));
        QVERIFY(page.recordPaymentButton()->isHidden());
        // Only a draft can be deleted. Once paid, the invoice can be voided or made a draft again,
        // and "Delete draft" is gone.
        QCOMPARE(page.moreItems(), (QStringList{"Mark as draft again", "", "Void invoice"}));
        // Being paid in full counts as sent, and a sent invoice is locked against edits.
        QVERIFY(page.editor()->locked());
    }

    // A fresh page shows its rows as they will be after an edit: nothing below the number moves
    // under the pointer when the first edit lands.
    void aFreshPageKeepsItsRowsThroughTheFirstEdit() {
        FreshDataDir dir;
        Store store{dir.options()};
        // Not makeInvoice(), whose second update is already an edit: the key typed below has to be
        // the first one this invoice gets.
        const Invoice invoice = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 100, 20)});
        NavModel nav;
        InvoiceDetailView page(store, nav, invoice.id);
        page.resize(1200, 1600);
        page.show();
        VERIFY_EXPOSED(&page);
        InvoiceEditorForm* form = page.editor();
        // One string for each row, its title and its y position in the form, such as "Number 40".
        // Comparing two such lists catches a row that moved, appeared, went away or changed
        // places. Positions are mapped to the form, so it doesn't matter how deep a row is nested.
        const auto rows = [&] {
            QStringList out;
            for (FormField* row : form->findChildren<FormField*>())
                if (row->isVisibleTo(form))
                    out << row->title() + u' ' + QString::number(row->mapTo(form, QPoint()).y());
            for (QWidget* line : form->lineRows())
                out << QStringLiteral("line ") + QString::number(line->mapTo(form, QPoint()).y());
            return out;
        };
        // Lets the layout requests still queued run, so that the positions noted are final ones
        // and not those of a half-built form.
        QCoreApplication::processEvents();
        const QStringList before = rows();
        // Shows that the list does hold the rows, since two empty lists would compare equal below.
        // A draft that was never chased has no reminder row.
        QVERIFY(!before.filter(QStringLiteral("Number ")).isEmpty());
        QVERIFY(before.filter(QStringLiteral("Last reminder")).isEmpty());
        // The store has the new number as soon as the key is typed; the field needn't lose the
        // focus first.
        QTest::keyClicks(form->numberField(), QStringLiteral("A"));
        QCOMPARE(store.db().invoices.byId(invoice.id)->number, invoice.number + u'A');
        QCoreApplication::processEvents();
        QCOMPARE(rows(), before);
    }

    void theDocumentActionsFollowTheToolbar_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("emailTitle");
        const QStringList always{"Save PDF", "Open PDF"};
        QTest::newRow("draft") << "draft" << always + QStringList{"Email invoice"} << "Email invoice";
        // A sent and an overdue invoice show the same buttons, so the test checks by the toolbar's
        // status that the two rows really differ.
        QTest::newRow("sent") << "sent" << always + QStringList{"Send reminder", "Email again"}
                              << "Email again";
        QTest::newRow("overdue") << "overdue" << always + QStringList{"Send reminder", "Email again"}
                                 << "Email again";
        QTest::newRow("paid") << "paid" << always + QStringList{"Email again"} << "Email again";
        // A void invoice has no e-mail button to show, so there is no title to compare; the empty
        // one makes the test skip that check.
        QTest::newRow("void") << "void" << always << QString();
    }
    void theDocumentActionsFollowTheToolbar() {
        QFETCH(QString, state);
        QFETCH(QStringList, shown);
        QFETCH(QString, emailTitle);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store);
        InvoiceDetailView page(store, nav, invoice.id);
        // The page is built while the invoice is still a draft, and the state is changed under it:
        // the buttons have to follow, not just start out right. The "draft" row matches none of
        // these cases and stays as made.
        if (state == QLatin1String("sent"))
            InvoiceLifecycle::markSent(store, invoice.id);
        if (state == QLatin1String("overdue"))
            store.update([&](Database& db) {
                // Written straight into the invoice, because both dates have to lie in the past:
                // sent on 1 January and due on 1 February, with the clock at 20 March.
                Invoice* edited = db.invoices.editById(invoice.id);
                edited->sentAt = localTime(2026, 1, 1, 12);
                edited->dueDate = localTime(2026, 2, 1, 12);
            });
        if (state == QLatin1String("paid"))
            page.run(More::markFullyPaid);
        if (state == QLatin1String("void"))
            InvoiceLifecycle::setVoided(store, invoice.id, true);
        // Compares two yes-or-no values, so it also fails when a row other than "overdue" comes
        // out as overdue.
        QCOMPARE(page.toolbar().status == InvoiceStatus::overdue, state == QLatin1String("overdue"));

        QStringList visible;
        // The page is never shown here, so isVisible() would be false for every button; isHidden()
        // tells which ones were hidden on purpose. The texts are compared in order, so the order
        // of the buttons counts too.
        for (QToolButton* button : page.documentActions()->findChildren<QToolButton*>())
            if (!button->isHidden())
                visible << button->text();
        QCOMPARE(visible, shown);
        if (!emailTitle.isEmpty())
            QCOMPARE(page.documentButton(QStringLiteral("emailInvoice"))->text(), emailTitle);
        QCOMPARE(page.documentButton(QStringLiteral("savePDF"))->toolTip(), QStringLiteral("Save as PDF"));
    }

    // With a project the e-mail control is a menu: the invoice alone or with the project report.
    void withAProjectTheEmailIsAMenu() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store);
        InvoiceDetailView page(store, nav, invoice.id);
        // Kept across the update below: the same button has to gain the menu, and not be replaced
        // by another.
        QToolButton* email = page.documentButton(QStringLiteral("emailInvoice"));
        QVERIFY(!email->menu());
        const Project site = Project::create(QStringLiteral("Site"));
        // Project and link go in with one update, so the page isn't told of an invoice whose
        // project doesn't exist yet.
        store.update([&](Database& db) {
            db.projects = {site};
            db.invoices.editById(invoice.id)->projectId = site.id;
        });
        QCOMPARE(email->menu(), page.emailMenu());
        QCOMPARE(textsOf(page.emailMenu()->actions(), &QAction::text),
                 (QStringList{"Email invoice", "Email invoice with project report"}));
        QCOMPARE(email->toolTip(), QStringLiteral("Email the invoice, with or without the project report"));
        // The button keeps its text when it turns into a menu; only the tooltip tells of the
        // choice.
        QCOMPARE(email->text(), QStringLiteral("Email invoice"));
    }

    void emailChecksBeforeItSends() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store); // no client: the check has something to say
        InvoiceDetailView page(store, nav, invoice.id);
        // In place before the click, because the alert is answered while click() is still running.
        // That is also why finished() can be checked straight after it, without waiting.
        AlertScript script({QStringLiteral("Cancel")});
        page.documentButton(QStringLiteral("emailInvoice"))->click();
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Check INV-0007 before you send it"));
        QVERIFY(script.seen()[0].buttons.contains(QStringLiteral("Email Anyway")));
        // Cancel leaves the invoice a draft.
        QVERIFY(!storedInvoice(store, invoice.id).sentAt);
    }

    void thePreviewAndTheLockFollowTheInvoice() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store);
        InvoiceDetailView page(store, nav, invoice.id);
        page.resize(1180, 800);
        // isVisible() is true only inside a window that is itself shown, and both the preview and
        // the banner are checked with it below.
        page.show();
        VERIFY_EXPOSED(&page);
        auto* preview = page.previewArea()->findChild<DocumentPreview*>();
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(preview->pages().size(), 1);
        QCOMPARE(preview->document()->invoice.number, QStringLiteral("INV-0007"));
        // The preview found above is kept: it has to redraw the changed invoice itself, with no
        // new page opened and no event loop in between.
        store.update(
            [&](Database& db) { db.invoices.editById(invoice.id)->number = QStringLiteral("INV-0008"); });
        QCOMPARE(preview->document()->invoice.number, QStringLiteral("INV-0008"));

        // One lock banner, the documents' own, shown once the invoice is sent.
        QCOMPARE(page.editor()->findChildren<SentLockBanner*>().size(), 1);
        QVERIFY(!page.editor()->lockBanner()->isVisible());
        InvoiceLifecycle::markSent(store, invoice.id);
        QVERIFY(page.editor()->lockBanner()->isVisible());
        QVERIFY(page.editor()->locked());
        // The banner's toggle unlocks the form without making the invoice a draft again.
        page.editor()->lockBanner()->findChild<QPushButton*>(QStringLiteral("lockToggle"))->click();
        QVERIFY(!page.editor()->locked());
        // The same state from the other side: locking through the form has to reach the banner, so
        // that the two never disagree.
        page.editor()->setUnlocked(false);
        QVERIFY(!page.editor()->lockBanner()->unlocked());
    }

    void theCompletedTimeButtonSitsBesideTheLines() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        Project project = Project::create(QStringLiteral("Site"));
        project.hourlyRate = 60;
        TaskItem task = TaskItem::create(QStringLiteral("Logo"), project.id);
        // A finished task and a time entry that points at it are what the button counts as
        // completed task time.
        task.status = TaskStatus::done;
        TimeEntry entry = TimeEntry::create(3, QStringLiteral("sketches"), true);
        entry.taskId = task.id;
        project.timeEntries = {entry};
        Invoice draft = Invoice::create();
        draft.number = QStringLiteral("INV-0007");
        draft.projectId = project.id;
        // A single blank line, as on a new invoice. The time has to end up as the first line, not
        // after an empty one.
        draft.lines = {InvoiceLine::create()};
        store.update([&](Database& db) {
            db.projects.append(project);
            db.tasks.append(task);
            db.invoices.append(draft);
        });
        InvoiceDetailView page(store, nav, draft.id);
        auto* button = page.editor()->completedTimeArea()->findChild<InvoiceTimeButton*>();
        // The button asks for itself whether it applies; hidden is checked separately, as a button
        // could apply and still not be seen.
        QVERIFY(button && button->applies() && !button->isHidden());
        QCOMPARE(button->text(), QStringLiteral("Add completed task time (1 task, 3h 00m)"));
        button->click();
        // The line's price is the project's rate for one hour, 60, and not the 180 that the three
        // hours come to.
        QCOMPARE(storedInvoice(store, draft.id).lines.first().unitPrice, 60.0);
        // The time is on the invoice now, so there is none left to add and the button goes.
        QVERIFY(button->isHidden());
    }

    // The lock banner and the completed-time button hide themselves when they don't apply and
    // come back each time they do again, with the event loop running between the edits.
    void partsThatHideThemselvesComeBack() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        Project project = Project::create(QStringLiteral("Site"));
        project.hourlyRate = 60;
        Invoice draft = Invoice::create();
        draft.number = QStringLiteral("INV-0007");
        draft.projectId = project.id;
        draft.lines = {InvoiceLine::create(QStringLiteral("Logo"), 1, 250, 0)};
        store.update([&](Database& db) {
            db.projects.append(project);
            db.invoices.append(draft);
        });
        InvoiceDetailView page(store, nav, draft.id);
        page.resize(1180, 800);
        page.show();
        VERIFY_EXPOSED(&page);
        // Carries out the deletions that deleteLater() has queued, which merely running the event
        // loop from inside a test may leave undone, then gives layouts and other queued work 20
        // ms. Within this test the name hides the settle(store) used further down.
        const auto settle = [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(20);
        };
        // Asks the form for its banner each time, and so sees the one in use at that moment.
        const auto banner = [&] { return page.editor()->lockBanner()->isVisible(); };
        QVERIFY(!banner());
        // Two rounds, because a part that hides itself can come up the first time and then stay
        // away: only the second round shows that hiding it left it able to return.
        for (int round = 0; round < 2; ++round) {
            InvoiceLifecycle::markSent(store, draft.id);
            settle();
            QVERIFY2(banner(), qPrintable(QStringLiteral("sent, round %1").arg(round)));
            InvoiceLifecycle::markDraft(store, draft.id);
            settle();
            QVERIFY2(!banner(), qPrintable(QStringLiteral("draft, round %1").arg(round)));
        }
        // Undo and redo change the invoice without going through markSent or markDraft, and the
        // banner has to follow that way as well.
        InvoiceLifecycle::markSent(store, draft.id);
        settle();
        store.undo();
        settle();
        QVERIFY(!banner());
        store.redo();
        settle();
        QVERIFY(banner());
        // Back to a draft for the second half, as the button stays hidden while the invoice is
        // sent.
        InvoiceLifecycle::markDraft(store, draft.id);
        settle();

        // Completed time comes later, goes with the invoice sent, and comes back with the draft.
        auto* button = page.editor()->completedTimeArea()->findChild<InvoiceTimeButton*>();
        QVERIFY(button && !button->isVisible());
        TaskItem task = TaskItem::create(QStringLiteral("Logo"), project.id);
        task.status = TaskStatus::done;
        TimeEntry entry = TimeEntry::create(3, QStringLiteral("sketches"), true);
        entry.taskId = task.id;
        // Task and entry arrive together, in one change: neither is enough for the button without
        // the other.
        store.update([&](Database& db) {
            db.tasks.append(task);
            db.projects.editById(project.id)->timeEntries = {entry};
        });
        settle();
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Add completed task time (1 task, 3h 00m)"));
        InvoiceLifecycle::markSent(store, draft.id);
        settle();
        QVERIFY(!button->isVisible());
        InvoiceLifecycle::markDraft(store, draft.id);
        settle();
        QVERIFY(button->isVisible());
        // The entry keeps its id and only its hours change, from 3 to 4. The button is already
        // visible, so this checks that its text is refreshed and not only its visibility.
        entry.hours = 4;
        store.update([&](Database& db) { db.projects.editById(project.id)->timeEntries = {entry}; });
        settle();
        QCOMPARE(button->text(), QStringLiteral("Add completed task time (1 task, 4h 00m)"));
    }

    // Each row gives the button that answers the question and whether the invoice is void
    // afterwards.
    void voidingAsksAndFreesWhatWasBilled_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("voided");
        QTest::newRow("void") << "Void" << true;
        QTest::newRow("cancel") << "Cancel" << false;
    }
    void voidingAsksAndFreesWhatWasBilled() {
        QFETCH(QString, answer);
        QFETCH(bool, voided);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        Project project = Project::create(QStringLiteral("Site"));
        const TimeEntry entry = TimeEntry::create(2, QString(), true);
        project.timeEntries = {entry};
        store.update([&](Database& db) { db.projects.append(project); });
        const Invoice invoice = makeInvoice(store);
        // The invoice's only line is typed by hand, so the entry has to be tied to it here;
        // without the link there would be nothing for the voiding to free.
        BillingLinks::relink(store, invoice.id, {entry.id});
        InvoiceDetailView page(store, nav, invoice.id);

        AlertScript script({answer});
        page.run(More::voidInvoice);
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Void INV-0007?"));
        QCOMPARE(script.seen()[0].info,
                 QStringLiteral("It stays on record but no longer counts as owed. Its time "
                                "and expenses can be billed again."));
        QCOMPARE(script.seen()[0].buttons, (QStringList{"Void", "Cancel"}));
        // The two go together. After "Void" the invoice is void and the entry is on no invoice;
        // after "Cancel" it is not void and still has its entry.
        QCOMPARE(storedInvoice(store, invoice.id).voided, voided);
        QCOMPARE(store.db().projects.first().timeEntries.first().invoiceId.has_value(), !voided);
        // What follows is about a void invoice, so the "Cancel" row ends here.
        if (!voided)
            return;
        QCOMPARE(page.statusPill()->text(), QStringLiteral("Void"));
        QVERIFY(page.recordPaymentButton()->isHidden());
        // A voided draft can't be deleted from this menu, but restoring it brings its draft state
        // back.
        QCOMPARE(page.moreItems(), (QStringList{"Mark as sent (without emailing)", "", "Restore invoice"}));

        // Restoring asks nothing and links the time back.
        page.run(More::restoreInvoice);
        QVERIFY(!storedInvoice(store, invoice.id).voided);
        // The entry returns to this invoice because no other one took it in the meantime; the next
        // test has the case where one did.
        QCOMPARE(store.db().projects.first().timeEntries.first().invoiceId, std::optional<QUuid>(invoice.id));
    }

    // The time went onto another invoice while this one was void: the restore leaves it there
    // and says so, where the user sees it.
    void aRestoreSaysWhatStaysOnAnotherInvoice() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const BilledTime time(store);
        const Invoice first = time.bill();
        // Paid before it is voided, so that the end of the test can show the payment survived: the
        // restored invoice is "Paid" again, not a draft.
        InvoiceLifecycle::markFullyPaid(store, first.id);
        InvoiceDetailView page(store, nav, first.id);
        page.show();
        VERIFY_EXPOSED(&page);
        {
            // In a block of its own, so that this script is gone before the next one begins to
            // answer alerts.
            AlertScript script({QStringLiteral("Void")});
            page.run(More::voidInvoice);
            QVERIFY(script.finished());
        }
        // Works only after the voiding, which took the entry off the first invoice.
        const Invoice second = time.bill();
        QCOMPARE(second.number, QStringLiteral("INV-0002"));

        AlertScript script({QStringLiteral("OK")});
        page.run(More::restoreInvoice);
        // Waits, unlike the check after the voiding: the notice may come up only after run() has
        // returned.
        TRY_VERIFY(script.finished());
        saidTheTimeStaysOnTheSecond(script);
        QCOMPARE(page.statusPill()->text(), QStringLiteral("Paid"));
        // The restore brings back the first invoice but doesn't take the entry away from the
        // second.
        QCOMPARE(time.billedOn(), std::optional<QUuid>(second.id));
    }

    // The same from the bin: its restore opens nothing, so the invoice's page says it when it
    // next shows, once.
    void aRestoreFromTheBinSaysItOnTheInvoicesPage() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const BilledTime time(store);
        const Invoice first = time.bill();
        // Deletes through InvoiceLifecycle and not the page, so there is no question to answer.
        InvoiceLifecycle::deleteDraft(store, first.id);
        const Invoice second = time.bill();
        // The number of the deleted invoice isn't handed out again while it lies in the bin. The
        // notice relies on that, since it tells the two invoices apart by number.
        QCOMPARE(second.number, QStringLiteral("INV-0002"));

        restoreFromTheBin(store);
        QVERIFY(store.db().invoices.containsId(first.id));
        // Checked before any page is open: the link is settled by the restore itself, and the page
        // only reports it.
        QCOMPARE(time.billedOn(), std::optional<QUuid>(second.id));

        // Made before the page, so that it is ready whenever the page puts the notice up.
        AlertScript script({QStringLiteral("OK")});
        InvoiceDetailView page(store, nav, first.id);
        page.show();
        TRY_VERIFY(script.finished());
        saidTheTimeStaysOnTheSecond(script);
        // Showing the page took the note, so nothing is left to take and the notice can't come a
        // second time.
        QCOMPARE(RestoreNotes::of(store).take(first.id), std::nullopt);
    }

    // An invoice back from the bin (a draft) or from void (sent) still charges what another
    // invoice bills now: its page says so, and neither invoice goes out, by e-mail or marked as
    // sent, until the user has chosen it in a question naming both. Cancel sends and marks nothing.
    void aRestoredInvoiceAsksBeforeItGoesOut_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("items"); // as the sentences count them
        // Three kinds of item by two ways back make six rows. The way back is part of the row's
        // name, as names should differ within a test.
        for (const char* route : {"bin", "void"}) {
            QTest::addRow("time, %s", route) << "time" << route << "1 time entry";
            QTest::addRow("expense, %s", route) << "expense" << route << "1 expense";
            QTest::addRow("scheduled payment, %s", route) << "payment" << route << "1 scheduled payment";
        }
    }
    void aRestoredInvoiceAsksBeforeItGoesOut() {
        QFETCH(QString, kind);
        QFETCH(QString, route);
        QFETCH(QString, items);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        Project site = Project::create(QStringLiteral("Site"));
        // One project holds an entry, an expense and a scheduled payment in every row; `kind`
        // decides which of them bill() puts on an invoice.
        site.hourlyRate = 80;
        const TimeEntry entry = TimeEntry::create(2, QStringLiteral("Layout"), true);
        site.timeEntries = {entry};
        Expense expense = Expense::create();
        expense.cost = 40;
        site.setExpenseList({expense});
        const ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), 500);
        site.payments = {payment};
        store.update([&](Database& db) { db.projects.append(site); });
        // Called twice in each row, the second time once the first invoice has let the item go.
        // Gives the invoice as the store holds it, not the copy the maker returned.
        const auto bill = [&] {
            std::optional<Invoice> billed;
            if (kind == QLatin1String("time"))
                billed = InvoiceMakers::invoiceTime(store, site.id, {entry}, std::nullopt, true);
            else if (kind == QLatin1String("expense"))
                billed = ExpenseBilling::invoiceExpenses(store, site.id, {expense.id}, std::nullopt);
            else
                billed = InvoiceMakers::invoiceFromScheduledPayment(store, site.id, payment.id)->invoice;
            return storedInvoice(store, billed->id);
        };
        // The e-mail program, stood in for by a script that notes its run.
        QTemporaryDir programs;
        // This file exists once the script has run, which is how the test learns that the e-mail
        // program was started.
        const QString ran = programs.filePath(QStringLiteral("ran"));
        const QString xdgEmail = programs.filePath(QStringLiteral("xdg-email"));
        writeFile(xdgEmail, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(ran).toUtf8());
        // Without the right to execute it, the script would be passed over in the search for a
        // program of that name.
        QVERIFY(QFile::setPermissions(xdgEmail, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // In front of the old PATH, so this xdg-email is found before one the system may have.
        qputenv("PATH", programs.path().toUtf8() + ':' + path);
        // Failed checks return from the test early, so a line at its end could be skipped; the
        // guard puts PATH back on every way out.
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });

        const Invoice first = bill();
        std::unique_ptr<InvoiceDetailView> page;
        Invoice second;
        if (route == QLatin1String("bin")) {
            // The invoice is still a draft on this route and comes back as one. On the other route
            // it is marked as sent first, because a void invoice goes back to the state it had.
            InvoiceLifecycle::deleteDraft(store, first.id);
            second = bill();
            // No invoice page is open yet, so the notice has to wait for the one made below.
            restoreFromTheBin(store);
            QVERIFY(store.db().invoices.containsId(first.id));
            AlertScript script({QStringLiteral("OK")});
            page = std::make_unique<InvoiceDetailView>(store, nav, first.id);
            page->show();
            TRY_VERIFY(script.finished());
            QCOMPARE(
                script.seen()[0].text,
                QStringLiteral("INV-0001 still charges %1 that is billed on INV-0002 now: take it off one "
                               "of the invoices, or the client is charged for it twice.")
                    .arg(items));
        } else {
            // Sent before it is voided, so that only the second invoice is a draft when both are
            // live again.
            InvoiceLifecycle::markSent(store, first.id);
            page = std::make_unique<InvoiceDetailView>(store, nav, first.id);
            page->show();
            {
                AlertScript script({QStringLiteral("Void")});
                page->run(More::voidInvoice);
                QVERIFY(script.finished());
            }
            second = bill();
            AlertScript script({QStringLiteral("OK")});
            page->run(More::restoreInvoice);
            TRY_VERIFY(script.finished());
            QCOMPARE(
                script.seen()[0].text,
                QStringLiteral("INV-0001 still charges %1 that is billed on INV-0002 now: take it off one "
                               "of the invoices, or the client is charged for it twice.")
                    .arg(items));
            QCOMPARE(page->statusPill()->text(), QStringLiteral("Sent"));
        }
        VERIFY_EXPOSED(page.get());
        QCOMPARE(second.number, QStringLiteral("INV-0002"));
        // Its lines still charge it, as the user made them; the other invoice bills it.
        QCOMPARE(storedInvoice(store, first.id).total(), first.total());
        // The question starts with the invoice that is about to go out and then names the other
        // one, so the order of the numbers depends on which page asks.
        const QString firstAsks = QStringLiteral("INV-0001 charges %1 that INV-0002 charges too").arg(items);
        const QString info =
            QStringLiteral("The client would pay for it twice. Cancel to take it off one of the "
                           "invoices first.");

        // The e-mail: cancelled, nothing opens; chosen, the pre-send check follows and it opens.
        QAction* email = page->emailMenu()->actions().first();
        {
            AlertScript script({QStringLiteral("Cancel")});
            email->trigger();
            QVERIFY(script.finished());
            QCOMPARE(script.seen().size(), 1);
            QCOMPARE(script.seen()[0].text, firstAsks);
            QCOMPARE(script.seen()[0].info, info);
            QCOMPARE(script.seen()[0].buttons, (QStringList{"Email Anyway", "Cancel"}));
            QVERIFY(script.seen()[0].plain);
        }
        {
            // Two alerts in a row that share a button text: first the double charge, then the
            // usual check before sending. Both have to be answered before the e-mail program
            // starts.
            AlertScript script({QStringLiteral("Email Anyway"), QStringLiteral("Email Anyway")});
            email->trigger();
            QVERIFY(script.finished());
            QCOMPARE(script.seen()[0].text, firstAsks);
            QCOMPARE(script.seen()[1].text, QStringLiteral("Check INV-0001 before you send it"));
            // The program is a separate process, so its file may turn up a little after the alerts
            // are done.
            TRY_VERIFY(QFileInfo::exists(ran));
        }

        // Marking as sent, the draft's way out: the restored one from the bin, else the other.
        const Invoice& draft = route == QLatin1String("bin") ? first : second;
        // A page of its own for the draft, since the page above shows the first invoice on both
        // routes. Going through the e-mail hasn't marked anything as sent, so on the "bin" route
        // the first invoice is still a draft here.
        InvoiceDetailView draftPage(store, nav, draft.id);
        const QString draftAsks =
            route == QLatin1String("bin")
                ? firstAsks
                : QStringLiteral("INV-0002 charges %1 that INV-0001 charges too").arg(items);
        {
            AlertScript script({QStringLiteral("Cancel")});
            draftPage.run(More::markSent);
            QVERIFY(script.finished());
            QCOMPARE(script.seen()[0].text, draftAsks);
            QCOMPARE(script.seen()[0].buttons, (QStringList{"Mark as Sent", "Cancel"}));
            // The question comes before the change, so Cancel has nothing to take back.
            QVERIFY(!storedInvoice(store, draft.id).sentAt);
        }
        {
            AlertScript script({QStringLiteral("Mark as Sent")});
            draftPage.run(More::markSent);
            QVERIFY(script.finished());
            QCOMPARE(script.seen()[0].text, draftAsks);
            QVERIFY(storedInvoice(store, draft.id).sentAt);
        }
    }

    // The other ways a draft comes to count as sent ask the same question while it charges what
    // another live invoice bills: the did-you-send question's "Mark as Sent" (unless the hand-off
    // it follows asked it), "Mark fully paid today" and "Record payment". Cancel changes nothing;
    // going on is one change.
    void aDraftChargedTwiceAsksHoweverItIsMarkedSent_data() {
        QTest::addColumn<QString>("route");  // how the first invoice came back
        QTest::addColumn<QString>("path");   // what marks the draft sent
        // A path may name several hand-offs with a space between them, done in that order: "email
        // save" e-mails first and then saves the PDF.
        QTest::addColumn<QString>("goesOn"); // the question's button; empty: not asked again
        for (const char* route : {"bin", "void"}) {
            QTest::addRow("did you send, after Save PDF, %s", route) << route << "save"
                                                                     << "Mark as Sent";
            // The e-mail has already put the question and been told to go on, so the did-you-send
            // alert is the only one here.
            QTest::addRow("did you send, after an e-mail that asked, %s", route)
                << route << "email" << QString();
            // Saving the PDF afterwards is a newer hand-off that didn't ask, so the earlier answer
            // no longer covers it and the question returns.
            QTest::addRow("did you send, after an e-mail that asked and then Save PDF, %s", route)
                << route << "email save"
                << "Mark as Sent";
            QTest::addRow("mark fully paid, %s", route) << route << "paid"
                                                        << "Mark Fully Paid";
            QTest::addRow("record payment, %s", route) << route << "payment"
                                                       << "Record Payment";
        }
    }
    void aDraftChargedTwiceAsksHoweverItIsMarkedSent() {
        QFETCH(QString, route);
        QFETCH(QString, path);
        QFETCH(QString, goesOn);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        QSettings settings;
        // The list of documents waiting for the did-you-send question is kept in the settings and
        // not in the store, so a new store doesn't clear what an earlier row left there.
        SendFollowUp::setWaiting(settings, {});
        // The e-mail program, stood in for by a script that does nothing.
        QTemporaryDir programs;
        const QString xdgEmail = programs.filePath(QStringLiteral("xdg-email"));
        writeFile(xdgEmail, QByteArrayLiteral("#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(xdgEmail, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray searched = qgetenv("PATH");
        qputenv("PATH", programs.path().toUtf8() + ':' + searched);
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", searched); });

        // The draft that may go out: the one back from the bin, else the one billing it again.
        const BilledTime time(store);
        const Invoice first = time.bill();
        if (route == QLatin1String("bin")) {
            InvoiceLifecycle::deleteDraft(store, first.id);
            time.bill();
            restoreFromTheBin(store);
            QVERIFY(store.db().invoices.containsId(first.id));
            // Taken here so that showing the page below doesn't put up a notice that no script is
            // ready to answer.
            RestoreNotes::of(store).take(first.id); // its notice is told elsewhere
        } else {
            InvoiceLifecycle::markSent(store, first.id);
            // Straight through InvoiceLifecycle, with no page involved, so neither the voiding nor
            // the restore puts up an alert.
            InvoiceLifecycle::setVoided(store, first.id, true);
            time.bill();
            QVERIFY(InvoiceLifecycle::setVoided(store, first.id, false).has_value());
        }
        const QString firstNumber = QStringLiteral("INV-0001"), secondNumber = QStringLiteral("INV-0002");
        const bool bin = route == QLatin1String("bin");
        // On the "void" route the draft is the invoice billed last, which is the last in the
        // store's list.
        const QUuid draftId = bin ? first.id : store.db().invoices.last().id;
        // "INV-0001 charges 1 time entry that INV-0002 charges too" after the bin, and the two
        // numbers the other way round after voiding.
        const QString asks = bin ? firstNumber + QStringLiteral(" charges 1 time entry that ") +
                                       secondNumber + QStringLiteral(" charges too")
                                 : secondNumber + QStringLiteral(" charges 1 time entry that ") +
                                       firstNumber + QStringLiteral(" charges too");
        const QString number = bin ? firstNumber : secondNumber;
        InvoiceDetailView page(store, nav, draftId);
        page.show();
        VERIFY_EXPOSED(&page);

        // The hand-offs the did-you-send question follows.
        QTemporaryDir saved;
        DocumentActions::Desktop savesHere;
        // Stands in for the file dialog: accepts the proposed name, but in a temporary directory.
        savesHere.choosePath = [&](const QString& proposed) { return saved.filePath(proposed); };
        // "paid" and "payment" match neither case, so those rows go through here with no hand-off
        // made.
        for (const QString& handoff : path.split(u' ')) {
            if (handoff == u"save") {
                QVERIFY(DocumentActions::savePDF(store, draftId, settings, savesHere));
            } else if (handoff == u"email") {
                AlertScript script({QStringLiteral("Email Anyway"), QStringLiteral("Email Anyway")});
                page.emailMenu()->actions().first()->trigger();
                QVERIFY(script.finished());
                QCOMPARE(script.seen()[0].text, asks);
                // The draft may join the waiting list only after trigger() has returned. A new
                // QSettings is read at each try, so that what another one wrote is seen.
                TRY_VERIFY(SendFollowUp::waiting(QSettings()).contains(draftId));
            }
        }
        // Brings this object up to date with what was written through other QSettings objects.
        settings.sync();
        const bool followsUp = path.startsWith(u"save") || path.startsWith(u"email");
        // For the rows with a hand-off, the draft has to be waiting by now, or askNow() below
        // would have nothing to ask about.
        QVERIFY(!followsUp || SendFollowUp::waiting(settings).contains(draftId));

        // Always agrees to ask, so that the question doesn't depend on the state the test's
        // windows happen to be in.
        struct InFront : FollowUpAlerts {
            using FollowUpAlerts::FollowUpAlerts;
            bool canAsk() override { return true; }
        } followUps(&page);
        // Does what marks the draft sent, answering the alerts it puts up with `answers` (one
        // more is closed, so it is seen); what they said and offered.
        QStringList seen;
        const auto markSent = [&](QStringList answers) {
            // The did-you-send question comes first and "Mark as Sent" is what leads on to the
            // double-charge one, so its answer goes before the caller's.
            if (followsUp)
                answers.prepend(QStringLiteral("Mark as Sent"));
            AlertScript script(answers << QStringLiteral("no such button"));
            if (followsUp) {
                SendFollowUp::askNow(store, settings, followUps);
            } else if (path == u"paid") {
                page.run(More::markFullyPaid);
            } else {
                // A sheet left open by an earlier cancelled try is used again; the button is
                // clicked only when there is none.
                if (!page.paymentSheet())
                    page.recordPaymentButton()->click();
                QVERIFY(page.paymentSheet());
                page.paymentSheet()->recordButton()->click();
            }
            // Starts afresh at each call, so `seen` holds the alerts of the last call only, each
            // written as its text, a bar and its buttons, such as "... | Mark as Sent/Cancel".
            seen.clear();
            for (const AlertScript::Seen& alert : script.seen())
                seen << alert.text + QStringLiteral(" | ") + alert.buttons.join(u'/');
        };
        const QString didYouSend = QStringLiteral("Did you send ") + number +
                                   QStringLiteral("? | Mark as Sent/Not Sent/Ask Me Later");
        // The did-you-send alert is expected ahead of the others in the hand-off rows; the other
        // rows start with none.
        const QStringList before = followsUp ? QStringList{didYouSend} : QStringList();
        // A save still due would bring its repairs in among the changes counted.
        settle(store);
        QSignalSpy changes(&store, &Store::changed);

        // A row with no button to go on with expects no double-charge question, so it has nothing
        // to cancel.
        if (!goesOn.isEmpty()) {
            markSent({QStringLiteral("Cancel")});
            QCOMPARE(seen,
                     before + QStringList{asks + QStringLiteral(" | ") + goesOn + QStringLiteral("/Cancel")});
            // Not even one change: the question is put before the store is touched, so there is no
            // half-done step to undo.
            QCOMPARE(changes.count(), 0);
            const Invoice kept = storedInvoice(store, draftId);
            QVERIFY(!kept.sentAt);
            QVERIFY(kept.payments.isEmpty());
            // After Cancel a draft that was handed off goes on waiting, which is what lets the
            // second try below ask about it again. The other rows never had it on the list.
            QCOMPARE(SendFollowUp::waiting(settings).contains(draftId), followsUp);
        }
        const QStringList answers = goesOn.isEmpty() ? QStringList() : QStringList{goesOn};
        const QStringList asked =
            goesOn.isEmpty()
                ? before
                : before + QStringList{asks + QStringLiteral(" | ") + goesOn + QStringLiteral("/Cancel")};
        // The same action once more, this time going on. Any alert beyond the expected ones would
        // show up in `seen` and fail the comparison.
        markSent(answers);
        QCOMPARE(seen, asked);
        TRY_VERIFY(!page.paymentSheet());
        // One change marks it, and the save after it keeps the tax name and currency on the sent
        // invoice: counted once that save is in, whenever its delay ends.
        settle(store);
        // The spy has counted since before the cancelled try, which added nothing, so both changes
        // belong to this one.
        QCOMPARE(changes.count(), 2);
        const Invoice marked = storedInvoice(store, draftId);
        QVERIFY(marked.sentAt);
        // Paying is the only path that adds a payment, and it adds one; the other paths mark the
        // invoice as sent and leave it unpaid.
        QCOMPARE(marked.payments.size(), path == u"paid" || path == u"payment" ? 1 : 0);
        // Once the draft is marked as sent there is no reason left to ask, so it is off the
        // waiting list.
        QVERIFY(!SendFollowUp::waiting(settings).contains(draftId));
    }

    // An invoice that charges only its own items goes out without that question.
    void anInvoiceBilledOnceIsMarkedSentUnasked() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const BilledTime time(store);
        const Invoice first = time.bill();
        InvoiceDetailView page(store, nav, first.id);
        // There to catch a question that shouldn't come: it would be answered with Cancel, and
        // both checks below would fail.
        AlertScript script({QStringLiteral("Cancel")});
        page.run(More::markSent);
        QVERIFY(script.seen().isEmpty());
        QVERIFY(storedInvoice(store, first.id).sentAt);
    }

    void draftAgainAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("stillSent");
        // Each row gives the button that answers and whether the invoice still counts as sent
        // afterwards.
        QTest::newRow("mark as draft") << "Mark as Draft" << false;
        QTest::newRow("cancel") << "Cancel" << true;
    }
    void draftAgainAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, stillSent);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store);
        InvoiceLifecycle::markSent(store, invoice.id);
        InvoiceDetailView page(store, nav, invoice.id);
        AlertScript script({answer});
        page.run(More::markDraft);
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Mark INV-0007 as a draft again?"));
        // Only part of the explanation is compared, so the words around it can change without
        // breaking the test.
        QVERIFY(script.seen()[0].info.contains(QStringLiteral("differ from the copy your client has")));
        QCOMPARE(storedInvoice(store, invoice.id).sentAt.has_value(), stillSent);
    }

    void deletingADraftAsksAndClosesThePage() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store);
        // The page's closing is judged by the path, so the path has to lead to the invoice first;
        // otherwise it would be empty from the start.
        nav.navigate(Route::invoice(invoice.id));
        InvoiceDetailView page(store, nav, invoice.id);
        {
            // Cancel first, on the same page: the draft has to be still there for the second try
            // to delete.
            AlertScript script({QStringLiteral("Cancel")});
            page.run(More::deleteDraft);
            QVERIFY(script.finished());
            QCOMPARE(script.seen()[0].text, QStringLiteral("Delete INV-0007?"));
            QVERIFY(script.seen()[0].info.isEmpty());
            QVERIFY(store.db().invoices.containsId(invoice.id));
        }
        AlertScript script({QStringLiteral("Delete")});
        page.run(More::deleteDraft);
        QVERIFY(!store.db().invoices.containsId(invoice.id));
        // Deleting moves the draft to the bin, from where it can be restored.
        QCOMPARE(store.db().bin.size(), 1);
        // The page says at once that the invoice is missing, while it may leave the navigation
        // path only a moment later. Until then it must cope with having no invoice to show.
        QVERIFY(page.showsMissing());
        TRY_VERIFY(nav.path().isEmpty());
    }

    void anInvoiceThatGoesShowsMissing() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store);
        store.checkpoint();
        InvoiceDetailView page(store, nav, invoice.id);
        QVERIFY(!page.showsMissing());
        // Two steps back, one for the number and one for the invoice itself, as makeInvoice() made
        // two changes.
        store.undo();
        store.undo();
        QVERIFY(page.showsMissing());
    }

    void thePaymentSheet() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        Invoice invoice = makeInvoice(store);
        // Another currency than the invoice was made with, so the sheet has to take its sign from
        // this invoice.
        store.update(
            [&](Database& db) { db.invoices.editById(invoice.id)->currencyCode = QStringLiteral("EUR"); });
        InvoiceDetailView page(store, nav, invoice.id);
        page.show();
        page.recordPaymentButton()->click();
        PaymentSheet* sheet = page.paymentSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->amountTitle(), QStringLiteral("Amount (\u20AC)"));
        // The sheet starts with the whole balance filled in, which is also why Record is enabled
        // before anything is typed.
        QCOMPARE(sheet->draft().payment.amount, 290.0);
        QCOMPARE(sheet->balanceBefore(), QStringLiteral("\u20AC290.00"));
        QVERIFY(sheet->recordButton()->isEnabled());
        // Nothing positive, nothing to record.
        for (const QString& typed : {QStringLiteral("0"), QStringLiteral("-5")}) {
            // The field already holds an amount, so it is emptied first; otherwise the keys would
            // add to what is there.
            sheet->amountField()->clear();
            QTest::keyClicks(sheet->amountField(), typed);
            QVERIFY2(!sheet->recordButton()->isEnabled(), qPrintable(typed));
        }
        sheet->amountField()->clear();
        QTest::keyClicks(sheet->amountField(), QStringLiteral("100"));
        QVERIFY(sheet->recordButton()->isEnabled());
        QCOMPARE(sheet->balanceBefore(), QStringLiteral("\u20AC290.00")); // typing doesn't change it
        sheet->recordButton()->click();
        // The sheet may go only after click() has returned, so the test waits for it.
        TRY_VERIFY(!page.paymentSheet());
        const Invoice paid = storedInvoice(store, invoice.id);
        QCOMPARE(paid.payments.size(), 1);
        QCOMPARE(paid.payments.first().amount, 100.0);
        // A payment on a draft also marks it as sent, with the payment's own date as the date it
        // was sent.
        QCOMPARE(paid.sentAt, std::optional<QDateTime>(paid.payments.first().date));
        // 100 of 290 is paid and 190 is still owed.
        QCOMPARE(page.statusPill()->text(), QStringLiteral("Part paid"));
    }

    void aPaymentForAnInvoiceUndoneMeanwhileIsReported() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice invoice = makeInvoice(store);
        store.checkpoint();
        InvoiceDetailView page(store, nav, invoice.id);
        page.show();
        page.openPaymentSheet();
        // The sheet has to stay usable after its invoice has gone, as the test goes on to press
        // its button.
        PaymentSheet* sheet = page.paymentSheet();
        QVERIFY(sheet);
        store.undo(); // the number again
        store.undo(); // the invoice itself
        QVERIFY(!store.db().invoices.containsId(invoice.id));
        sheet->recordButton()->click();
        // The message still says INV-0007, although the undo took that number back before it
        // removed the invoice: it is the number from when the sheet was opened.
        QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral(
                                        "INV-0007 is no longer there, so the payment wasn't recorded.")));
        TRY_VERIFY(!page.paymentSheet());
        // The payment must not bring the invoice back into the store.
        QVERIFY(store.db().invoices.isEmpty());
    }
};

TAMREL_TEST(InvoiceDetailViewTest)

} // namespace InvoiceDetailViewTestFile
#include "InvoiceDetailViewTest.moc"
