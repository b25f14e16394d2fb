#include "StoreTesting.h"
#include "TestSupport.h"

#include "clients/gui/ClientDetailView.h"
#include "expenses/gui/ExpenseSheet.h"
#include "expenses/gui/SupplierSheet.h"
#include "invoicing/gui/InvoiceDetailView.h"
#include "invoicing/gui/InvoiceTimeSheet.h"
#include "invoicing/gui/PaymentSheet.h"
#include "invoicing/gui/RecurringDetailView.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "projects/gui/ProjectDetailView.h"
#include "quotes/gui/QuoteDetailView.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "settings/gui/SettingsView.h"
#include "store/core/Store.h"
#include "tasks/gui/TaskEditor.h"
#include "time/core/TimeEntryDraft.h"
#include "time/gui/TimeEntrySheet.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/NumberField.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>

namespace SaveUnchangedTestFile {

// Dates at a quarter to eight in the morning UTC, a time of day no picker writes itself, and
// values away from every default, so a field that shows a default instead of the stored value
// writes it back.
QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(7, 45), Qt::UTC);
}

struct Ids {
    QUuid client, contact, project, expense, supplier, task, entry, invoice, quote, recurring;
};

Ids fill(Store& store) {
    Ids ids;
    Supplier printer = Supplier::create(QStringLiteral("Inkwell Print"), SupplierKind::supplier);
    printer.contact = QStringLiteral("Rob");
    printer.email = QStringLiteral("rob@inkwell.test");
    printer.notes = QStringLiteral("Trade account");
    ids.supplier = printer.id;

    Client client = Client::create(QStringLiteral("Harbour Café"));
    client.website = QStringLiteral("harbour.test");
    client.industry = QStringLiteral("Hospitality");
    client.address = QStringLiteral("1 Quay St\nBristol");
    client.vatNumber = QStringLiteral("GB999");
    client.status = ClientStatus::active;
    const Contact ann =
        Contact::create(QStringLiteral("Ann Lee"), QStringLiteral("ann@harbour.test"), ContactRole::billing);
    client.contacts = {ann, Contact::create(QStringLiteral("Bo"), QString(), ContactRole::primary)};
    ids.client = client.id;
    ids.contact = ann.id;

    Project project = Project::create(QStringLiteral("Menu refresh"), client.id);
    project.summary = QStringLiteral("New menus");
    project.goals = QStringLiteral("Sell more puddings");
    project.services = {QStringLiteral("Print")};
    project.priority = Priority::high;
    project.status = ProjectStatus::inProgress;
    project.budgetType = BudgetType::hourly;
    project.hourlyRate = 72.5;
    project.estimatedHours = 12;
    project.startDate = at(2026, 2, 2);
    project.dueDate = at(2026, 4, 30);
    project.contactId = ann.id;
    project.requirements = {Requirement{QUuid::createUuid(), QStringLiteral("Logo files"),
                                        RequirementOwner::client, false, std::nullopt}};
    project.milestones = {Milestone{QUuid::createUuid(), QStringLiteral("Proofs"), at(2026, 3, 20), false}};
    project.payments = {ScheduledPayment::create(QStringLiteral("Deposit"), 300, at(2026, 2, 9))};
    TimeEntry entry = TimeEntry::create(1.5, QStringLiteral("Layout"), false, at(2026, 3, 3));
    project.timeEntries = {entry};
    ids.entry = entry.id;
    Expense expense = Expense::create();
    expense.date = at(2026, 3, 4);
    expense.supplier = printer.name;
    expense.supplierId = printer.id;
    expense.description = QStringLiteral("Menu proof prints");
    expense.category = ExpenseCategory::printing;
    expense.cost = 84;
    expense.vatPaid = 14;
    expense.rechargeable = true;
    expense.treatment = ExpenseVATTreatment::chargeVAT;
    expense.markupPercent = 12.5;
    project.expenses = QList<Expense>{expense};
    ids.expense = expense.id;
    ids.project = project.id;

    TaskItem task = TaskItem::create(QStringLiteral("Proof the menu"), project.id);
    task.notes = QStringLiteral("Check prices");
    task.status = TaskStatus::inProgress;
    task.priority = Priority::high;
    task.dueDate = at(2026, 3, 18);
    task.estimateHours = 2.5;
    ids.task = task.id;

    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("INV-0007");
    invoice.clientId = client.id;
    invoice.projectId = project.id;
    invoice.issueDate = at(2026, 3, 1);
    invoice.dueDate = at(2026, 3, 22); // not the workspace's terms
    invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 2, 150, 20),
                     InvoiceLine::create(QStringLiteral("Prints"), 1, 40, 0)};
    invoice.notes = QStringLiteral("Thanks");
    invoice.template_ = InvoiceTemplate::minimal;
    invoice.currencyCode = QStringLiteral("EUR");
    invoice.taxName = QStringLiteral("MwSt");
    ids.invoice = invoice.id;

    Quote quote = Quote::create();
    quote.number = QStringLiteral("Q-0003");
    quote.clientId = client.id;
    quote.issueDate = at(2026, 3, 2);
    quote.validUntil = at(2026, 4, 2);
    // Prices of more decimals than a field shows (7.3126): saved unchanged, they stay whole.
    quote.lines = {InvoiceLine::create(QStringLiteral("Menus"), 1, 900, 20),
                   InvoiceLine::create(QStringLiteral("Inserts"), 12, 7.31255, 20)};
    quote.notes = QStringLiteral("Valid a month");
    ids.quote = quote.id;

    RecurringInvoice recurring = RecurringInvoice::create();
    recurring.name = QStringLiteral("Hosting");
    recurring.clientId = client.id;
    recurring.lines = {InvoiceLine::create(QStringLiteral("Hosting"), 1, 25, 20),
                       InvoiceLine::create(QStringLiteral("Domain"), 3, 1.23456, 20)};
    recurring.frequency = Frequency::quarterly;
    recurring.nextDate = at(2026, 4, 1);
    recurring.endDate = at(2026, 12, 31);
    ids.recurring = recurring.id;

    store.update([&](Database& db) {
        db.settings.businessName = QStringLiteral("Studio Nine");
        db.settings.paymentTermsDays = 14;
        db.suppliers = {printer};
        db.clients = {client};
        db.projects = {project};
        db.tasks = {task};
        db.invoices = {invoice};
        db.quotes = {quote};
        db.recurring = {recurring};
    });
    return ids;
}

// Opens a sheet or a record page on the filled workspace; `save` is set to what saves a sheet.
QWidget* openPage(const QString& kind, Store& store, const Ids& ids, NavModel& nav, std::function<void()>& save) {
    const Project project = store.db().projects.first();
    if (kind == u"expense sheet") {
        auto* sheet = new ExpenseSheet(store, ids.project, project.expenseList().first());
        save = [sheet] { sheet->confirmButton()->click(); };
        return sheet;
    } else if (kind == u"supplier sheet") {
        auto* sheet = new SupplierSheet(store, store.db().suppliers.first());
        save = [sheet] { sheet->confirmButton()->click(); };
        return sheet;
    } else if (kind == u"task editor") {
        auto* sheet = new TaskEditor(store, store.db().tasks.first());
        save = [sheet] { sheet->saveButton()->click(); };
        return sheet;
    } else if (kind == u"time entry sheet") {
        auto* sheet =
        new TimeEntrySheet(store, TimeEntryDraft::forEdit(ids.project, project.timeEntries.first()));
        save = [sheet] { sheet->confirmButton()->click(); };
        return sheet;
    } else if (kind == u"invoice page") {
        return new InvoiceDetailView(store, nav, ids.invoice);
    } else if (kind == u"quote page") {
        return new QuoteDetailView(store, nav, ids.quote);
    } else if (kind == u"recurring page") {
        return new RecurringDetailView(store, nav, ids.recurring);
    } else if (kind.startsWith(u"project ")) {
        auto* view = new ProjectDetailView(store, nav, ids.project);
        const QString tab = kind.mid(8);
        view->setTab(tab == u"brief"      ? ProjectTab::brief
             : tab == u"requirements" ? ProjectTab::requirements
             : tab == u"milestones"   ? ProjectTab::milestones
                          : ProjectTab::payments);
        return view;
    } else if (kind.startsWith(u"client ")) {
        auto* view = new ClientDetailView(store, nav, ids.client);
        view->setTab(kind.endsWith(u"details") ? ClientTab::details : ClientTab::contacts);
        return view;
    } else if (kind == u"payment sheet") {
        auto* sheet = new PaymentSheet(store, ids.invoice);
        save = [sheet] { sheet->recordButton()->click(); };
        return sheet;
    } else if (kind == u"invoice time sheet, hourly" || kind == u"invoice time sheet, agreed price") {
        auto* sheet =
            new InvoiceTimeSheet(store, ids.project, project.timeEntries, kind.endsWith(u"agreed price"));
        save = [sheet] { sheet->chargeButton()->click(); };
        return sheet;
    } else if (kind == u"setup sheet") {
        auto* sheet = new FirstRunSetupSheet(store);
        save = [sheet] { sheet->startButton()->click(); };
        return sheet;
    }
    return new SettingsView(store);
}

// What a user does on a page without changing anything: goes through every field and leaves it.
void leaveEveryField(QWidget* page) {
    for (QLineEdit* field : page->findChildren<QLineEdit*>())
        Q_EMIT field->editingFinished();
    for (QAbstractSpinBox* field : page->findChildren<QAbstractSpinBox*>())
        Q_EMIT field->editingFinished();
    QList<QWidget*> texts;
    for (QTextEdit* field : page->findChildren<QTextEdit*>())
        texts << field;
    for (QPlainTextEdit* field : page->findChildren<QPlainTextEdit*>())
        texts << field;
    for (QWidget* field : texts) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
}

// The filled workspace in a data folder of its own, with no undo step pending, and what opens a
// page on it (`save` is set to what saves a sheet).
struct Filled {
    FreshDataDir dir;
    Store store{dir.options()};
    Ids ids;
    NavModel nav;
    std::function<void()> save;
    Database before;
    Filled() {
        ids = fill(store);
        store.update([](Database& db) { db.settings.defaultVAT = 20; }); // the setup sheet's rate row shows
        store.checkpoint();
        before = store.db();
    }
    QWidget* open(const QString& kind) { return openPage(kind, store, ids, nav, save); }
};

// What the page's labels say (line amounts, totals, a sheet's preview, footers), in order.
QStringList shownTexts(QWidget* page) {
    QStringList out;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            out << label->text();
        else if (auto* fit = qobject_cast<FitLabel*>(widget))
            out << fit->text();
    }
    return out;
}

// Lets the event loop run as between a user's steps, deferred deletes included.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows `page` at a working size as the active window, settled and past the page's own clearing
// of the focus it hands out on showing (a timer started on showing; one as long started after it
// runs after it, however late the event loop gets to them); false when it never becomes active.
bool showActive(QWidget* page) {
    page->resize(1200, 800);
    page->show();
    page->activateWindow();
    if (!QTest::qWaitForWindowActive(page, busyMachineMs))
        return false;
    settle();
    QObject context;
    bool past = false;
    QTimer::singleShot(100, &context, [&past] { past = true; });
    return QTest::qWaitFor([&past] { return past; }, 30000);
}

// Types `text` into `field` a key at a time, as a user does, over what it holds; false when the
// field can't take the focus.
bool typeOver(NumberField* field, const QString& text) {
    field->setFocus();
    if (!QTest::qWaitFor([field] { return field->hasFocus(); }, busyMachineMs))
        return false;
    field->selectAll();
    QTest::keyClicks(field, text);
    return true;
}

// Rows of a table over `kind` with each slip.
void slipRows(const char* kind, std::initializer_list<const char*> slips) {
    for (const char* slip : slips)
        QTest::addRow("%s, %s", kind, slip) << QString::fromLatin1(kind) << QString::fromUtf8(slip);
}

// The parts of the workspace that differ, named.
QStringList differing(const Database& a, const Database& b) {
    QStringList out;
    if (!(a.settings == b.settings))
        out << QStringLiteral("settings");
    if (!(a.suppliers == b.suppliers))
        out << QStringLiteral("suppliers");
    if (!(a.clients == b.clients))
        out << QStringLiteral("clients");
    if (!(a.projects == b.projects))
        out << QStringLiteral("projects");
    if (!(a.tasks == b.tasks))
        out << QStringLiteral("tasks");
    if (!(a.invoices == b.invoices))
        out << QStringLiteral("invoices");
    if (!(a.quotes == b.quotes))
        out << QStringLiteral("quotes");
    if (!(a.recurring == b.recurring))
        out << QStringLiteral("recurring");
    if (out.isEmpty() && !(a == b))
        out << QStringLiteral("elsewhere");
    return out;
}

class SaveUnchangedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setNow(at(2026, 3, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // Open each sheet or editor on a stored record, save or leave it unchanged: the workspace
    // stays as it was and no change is announced.
    void openedAndSavedUnchanged_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind :
             {"expense sheet", "supplier sheet", "task editor", "time entry sheet", "invoice page",
              "quote page", "recurring page", "project brief", "project requirements", "project milestones",
              "project payments", "client details", "client contacts", "settings"})
            QTest::addRow("%s", kind) << QString::fromLatin1(kind);
    }
    void openedAndSavedUnchanged() {
        QFETCH(QString, kind);
        FreshDataDir dir;
        Store store{dir.options()};
        const Ids ids = fill(store);
        store.checkpoint();
        const Database before = store.db();
        NavModel nav;
        QSignalSpy changes(&store, &Store::changed);

        std::function<void()> save;
        QPointer<QWidget> page = openPage(kind, store, ids, nav, save); // a sheet may close and delete itself on saving
        if (auto* sheet = qobject_cast<ExpenseSheet*>(page.data())) {
            QVERIFY(sheet->rechargeBox()->isChecked()); // as stored
            QVERIFY(sheet->ownMarkupBox()->isChecked());
        }
        page->resize(1200, 800);
        page->show();
        VERIFY_EXPOSED(page);
        QCoreApplication::processEvents();
        leaveEveryField(page);
        if (save)
            save();
        QCoreApplication::processEvents();

        delete page;
        QCOMPARE(differing(store.db(), before), QStringList());
        QCOMPARE(changes.count(), 0);
    }

    // Text that isn't a number, pasted into every number field of a sheet or page: each field
    // says it can't read it, a sheet's default button stays disabled (Return and a click do
    // nothing), and nothing is stored, even after the fields are left. Left, a sheet's field keeps
    // the slip in sight to be put right; a page's shows again what it showed, as that is stored.
    void numberFieldsRefuseSlips_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("slip");
        for (const char* kind :
             {"expense sheet", "task editor", "payment sheet", "invoice time sheet, hourly",
              "invoice time sheet, agreed price", "setup sheet", "invoice page", "quote page", "recurring page",
              "project brief", "project payments", "settings"})
            slipRows(kind, {"£1OO", "12abc"});
    }
    void numberFieldsRefuseSlips() {
        QFETCH(QString, kind);
        QFETCH(QString, slip);
        Filled filled;
        Store& store = filled.store;
        const Database& before = filled.before;
        const std::function<void()>& save = filled.save;
        QSignalSpy changes(&store, &Store::changed);
        QPointer<QWidget> page = filled.open(kind);
        page->resize(1200, 800);
        page->show();
        VERIFY_EXPOSED(page);
        QCoreApplication::processEvents();

        QList<NumberField*> fields = page->findChildren<NumberField*>();
        fields.removeIf([](const NumberField* field) { return !field->isEnabled() || field->isReadOnly(); });
        QVERIFY(!fields.isEmpty());
        QStringList shown;
        for (NumberField* field : fields)
            shown << field->text();
        QGuiApplication::clipboard()->setText(slip);
        for (NumberField* field : fields) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->text(), slip);
            QVERIFY2(!field->isReadable(), qPrintable(field->title()));
        }
        QPushButton* confirm = nullptr;
        for (QPushButton* button : page->findChildren<QPushButton*>())
            if (button->isDefault())
                confirm = button;
        // At an agreed price the default lists the time at no charge, which takes no rate: the
        // button that charges is the one that waits for the rate.
        if (auto* time = qobject_cast<InvoiceTimeSheet*>(page.data()))
            confirm = time->chargeButton();
        if (save) {
            QVERIFY(confirm);
            QVERIFY(!confirm->isEnabled());
            QTest::keyClick(fields.last(), Qt::Key_Return);
            QVERIFY(page);
            save();
        }
        if (page) {
            for (qsizetype i = 0; i < fields.size(); ++i) {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(fields[i], &out);
                QCOMPARE(fields[i]->text(), save ? slip : shown[i]);
                QCOMPARE(fields[i]->isReadable(), !save);
            }
            leaveEveryField(page);
        }
        QCoreApplication::processEvents();
        QVERIFY(page);
        if (save)
            QVERIFY(!confirm->isEnabled());

        delete page;
        QCOMPARE(differing(store.db(), before), QStringList());
        QCOMPARE(changes.count(), 0);
    }

    // Typed a key at a time, a slip passes through a readable prefix ("£1" of "£1OO", "12" of
    // "12abc"): on a page that writes through as it is typed, and in a sheet's preview, the
    // prefix must never stay. After Tab what is stored and shown (line amounts, totals, the
    // charge preview) is as before: a page's field shows the stored value again, a sheet's still
    // shows the slip, marked.
    void typedSlipsLeaveTheStoredValue_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("slip");
        for (const char* kind : {"invoice page", "quote page", "recurring page", "project brief",
                                 "project payments", "settings", "expense sheet"})
            slipRows(kind, {"£1OO", "12abc", "1e2"});
    }
    void typedSlipsLeaveTheStoredValue() {
        QFETCH(QString, kind);
        QFETCH(QString, slip);
        Filled filled;
        const Database& before = filled.before;
        std::unique_ptr<QWidget> page(filled.open(kind));
        QVERIFY(showActive(page.get()));
        const QStringList shownBefore = shownTexts(page.get());
        const bool sheet = qobject_cast<QDialog*>(page.get());

        QList<QPointer<NumberField>> fields;
        for (NumberField* field : page->findChildren<NumberField*>())
            if (field->isEnabled() && !field->isReadOnly() && field->isVisibleTo(page.get()))
                fields << field;
        QVERIFY(!fields.isEmpty());
        for (const QPointer<NumberField>& field : fields) {
            QVERIFY(field);
            const double was = field->value();
            const QString wasShown = field->text();
            QVERIFY(typeOver(field, slip));
            QTest::keyClick(field, Qt::Key_Tab);
            settle();
            QVERIFY2(field, "the row was made again");
            QVERIFY2(!field->hasFocus(), qPrintable(field->title()));
            QCOMPARE(field->text(), sheet ? slip : wasShown);
            QVERIFY2(field->isReadable() != sheet, qPrintable(field->title()));
            QCOMPARE(field->value(), was);
            QCOMPARE(differing(filled.store.db(), before), QStringList());
            QCOMPARE(shownTexts(page.get()), shownBefore);
        }
        if (auto* sheet = qobject_cast<ExpenseSheet*>(page.get()))
            QVERIFY(sheet->draft().expense() == before.projects.first().expenseList().first());
    }

    // The slip of the issue at hand, followed in the store: over 1, "3" stores 3 and "3x" takes
    // it back to 1. Tab on a page that saves as it is typed shows the stored value, formatted,
    // beside the amounts for it; in a sheet nothing is stored, the slip stays marked and the sheet
    // can't be confirmed.
    void slipLeftWithTabShowsWhatIsStored_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("index"); // among the page's fields whose title begins so
        QTest::addColumn<QString>("shown"); // what the field shows before and, on a page, after
        QTest::newRow("invoice line quantity") << "invoice page" << "Qty" << 1 << "1";
        QTest::newRow("invoice line price") << "invoice page" << "Price" << 0 << "150";
        QTest::newRow("quote line price") << "quote page" << "Price" << 0 << "900";
        QTest::newRow("project budget") << "project brief" << "Budget" << 0 << "1,250.50";
        QTest::newRow("settings tax rate") << "settings" << "Default tax rate (%)" << 0 << "20";
        QTest::newRow("expense sheet cost") << "expense sheet" << "Cost, " << 0 << "84";
        QTest::newRow("payment sheet amount") << "payment sheet" << "Amount (€)" << 0 << "400";
    }
    void slipLeftWithTabShowsWhatIsStored() {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(int, index);
        QFETCH(QString, shown);
        Filled filled;
        Store& store = filled.store;
        store.update([](Database& db) {
            db.projects.first().budgetType = BudgetType::fixed;
            db.projects.first().budget = 1250.5;
        });
        store.checkpoint();
        const Database before = store.db();
        // The number the row is about, as stored (a sheet's only as it was).
        const auto stored = [&store, &kind, &title]() -> double {
            const Database& db = store.db();
            if (kind == u"invoice page")
                return title == u"Qty" ? db.invoices.first().lines.value(1).quantity
                                       : db.invoices.first().lines.value(0).unitPrice;
            if (kind == u"quote page")
                return db.quotes.first().lines.first().unitPrice;
            if (kind == u"project brief")
                return db.projects.first().budget;
            if (kind == u"settings")
                return db.settings.defaultVAT;
            if (kind == u"expense sheet")
                return db.projects.first().expenseList().first().cost;
            return double(db.invoices.first().payments.size());
        };
        const double storedBefore = stored();
        std::unique_ptr<QWidget> page(filled.open(kind));
        QVERIFY(showActive(page.get()));
        const QStringList amountsBefore = shownTexts(page.get());
        QList<NumberField*> titled;
        for (NumberField* field : page->findChildren<NumberField*>())
            if (field->title().startsWith(title))
                titled << field;
        QVERIFY(index < titled.size());
        QPointer<NumberField> field = titled[index];
        QCOMPARE(field->text(), shown);
        const bool sheet = qobject_cast<QDialog*>(page.get());
        QPushButton* confirm = nullptr;
        for (QPushButton* button : page->findChildren<QPushButton*>())
            if (button->isDefault())
                confirm = button;
        QCOMPARE(bool(confirm), sheet);

        QVERIFY(typeOver(field, QStringLiteral("3")));
        settle();
        QVERIFY(field);
        QCOMPARE(stored(), sheet ? storedBefore : 3.0);
        QTest::keyClicks(field, QStringLiteral("x"));
        settle();
        QVERIFY(field);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->text(), QStringLiteral("3x"));
        QVERIFY(!field->isReadable());
        QCOMPARE(stored(), storedBefore);
        if (sheet)
            QVERIFY(!confirm->isEnabled());

        QTest::keyClick(field, Qt::Key_Tab);
        settle();
        QVERIFY2(field, "the row was made again");
        QVERIFY(!field->hasFocus());
        QCOMPARE(stored(), storedBefore);
        QCOMPARE(differing(store.db(), before), QStringList());
        QCOMPARE(shownTexts(page.get()), amountsBefore);
        if (sheet) {
            QCOMPARE(field->text(), QStringLiteral("3x"));
            QVERIFY(!field->isReadable());
            QCOMPARE(field->accessibleDescription(), QStringLiteral("Not a number"));
            QVERIFY(!confirm->isEnabled());
        } else {
            QCOMPARE(field->text(), shown);
            QVERIFY(field->isReadable());
            QCOMPARE(field->accessibleDescription(), QString());
        }
    }

    // A sheet's default button is enabled exactly when the sheet allows it and every shown
    // number field that the button takes reads. An unreadable field is typed first; then `step`
    // is done, and the button must be as `enabledAfterStep` says; where `mended`, the field is
    // then put right and the button must still be as the sheet alone allows.
    void sheetButtonsFollowTheSheet_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("enabledAfterStep");
        QTest::addColumn<bool>("mended");
        QTest::newRow("expense: markup hidden by disbursement")
            << QStringLiteral("expense sheet") << QStringLiteral("disbursement") << true << false;
        QTest::newRow("expense: markup hidden by unticking recharge")
            << QStringLiteral("expense sheet") << QStringLiteral("no recharge") << true << false;
        QTest::newRow("expense: mended without description or supplier")
            << QStringLiteral("new expense sheet") << QStringLiteral("clear description") << false << true;
        QTest::newRow("setup: mended with a blank business name")
            << QStringLiteral("setup sheet") << QStringLiteral("clear business name") << false << true;
        QTest::newRow("time at an agreed price: listing it takes no rate")
            << QStringLiteral("invoice time sheet, agreed price") << QString() << true << true;
    }
    void sheetButtonsFollowTheSheet() {
        QFETCH(QString, kind);
        QFETCH(QString, step);
        QFETCH(bool, enabledAfterStep);
        QFETCH(bool, mended);
        Filled filled;
        QDialog* sheet = nullptr;
        NumberField* slipped = nullptr;
        if (kind == u"new expense sheet") {
            auto* expenses = new ExpenseSheet(filled.store, filled.ids.project, Expense::create());
            QTest::keyClicks(expenses->descriptionField(), QStringLiteral("Prints"));
            sheet = expenses;
            slipped = expenses->costField();
        } else {
            sheet = qobject_cast<QDialog*>(filled.open(kind));
        }
        QVERIFY(sheet);
        std::unique_ptr<QDialog> owner(sheet);
        if (auto* expenses = qobject_cast<ExpenseSheet*>(sheet); expenses && !slipped)
            slipped = expenses->markupField();
        else if (auto* setup = qobject_cast<FirstRunSetupSheet*>(sheet))
            slipped = setup->rateField();
        else if (auto* time = qobject_cast<InvoiceTimeSheet*>(sheet))
            slipped = time->rateField();
        QPushButton* confirm = nullptr;
        for (QPushButton* button : sheet->findChildren<QPushButton*>())
            if (button->isDefault())
                confirm = button;
        QVERIFY(confirm);
        sheet->show();
        sheet->activateWindow();
        VERIFY_ACTIVE(sheet);

        QVERIFY(typeOver(slipped, QStringLiteral("5")));
        settle();
        QVERIFY(confirm->isEnabled());
        QTest::keyClicks(slipped, QStringLiteral("O"));
        settle();
        QVERIFY(!slipped->isReadable());
        if (auto* time = qobject_cast<InvoiceTimeSheet*>(sheet))
            QVERIFY(!time->chargeButton()->isEnabled()); // charging takes the rate

        if (step == u"disbursement") {
            for (QAbstractButton* segment : static_cast<ExpenseSheet*>(sheet)->treatmentSegments())
                if (segment->text().startsWith(u"Disbursement"))
                    segment->click();
            QVERIFY(!slipped->isVisible());
        } else if (step == u"no recharge") {
            static_cast<ExpenseSheet*>(sheet)->rechargeBox()->click();
            QVERIFY(!slipped->isVisible());
        } else if (step == u"clear description") {
            QLineEdit* description = static_cast<ExpenseSheet*>(sheet)->descriptionField();
            description->setFocus();
            description->selectAll();
            QTest::keyClick(description, Qt::Key_Backspace);
        } else if (step == u"clear business name") {
            QLineEdit* name = static_cast<FirstRunSetupSheet*>(sheet)->businessNameField();
            name->setFocus();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Backspace);
        }
        settle();
        QCOMPARE(confirm->isEnabled(), enabledAfterStep);
        if (mended) {
            slipped->setFocus();
            QTest::keyClick(slipped, Qt::Key_Backspace); // "5" again
            settle();
            QVERIFY(slipped->isReadable());
            QCOMPARE(confirm->isEnabled(), enabledAfterStep);
            if (auto* time = qobject_cast<InvoiceTimeSheet*>(sheet))
                QVERIFY(time->chargeButton()->isEnabled());
        }
    }
};

TAMREL_TEST(SaveUnchangedTest)

} // namespace SaveUnchangedTestFile
#include "SaveUnchangedTest.moc"
