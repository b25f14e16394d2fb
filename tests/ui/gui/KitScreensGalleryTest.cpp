/*
 * Renders the bin view, the restore sheet, the busy cover and a form full of pickers, in one run
 * per theme row, so that a person can judge the pictures while the test checks what can be
 * measured. The runs share no data: each fills its own store, deletes three records at chosen
 * times and then shows one widget after another over it. The clock has to be moved before each
 * step that depends on it, and cleanup() puts the clock and palette back.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "store/gui/BinRowDelegate.h"
#include "store/gui/RecentlyDeletedView.h"
#include "store/gui/RestoreBackupSheet.h"
#include "ui/gui/BusyCover.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/DaysPicker.h"
#include "ui/gui/DuplicateNumberWarning.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/OptionalDatePicker.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/WideFormStyle.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

namespace KitScreensGalleryTestFile {

// Renders the kit's screens in light and dark for a person to look at (Shots::folder()) and
// checks what that person would see in each.
class KitScreensGalleryTest : public QObject {
    Q_OBJECT

    void shoot(QWidget* widget, const QString& name, const QSize& size, bool dark, const QString& heading) {
        Shots::showAndLook(widget, size, name, dark, heading);
        // Takes the window off the screen before the caller shows its next one.
        widget->hide();
    }

private Q_SLOTS:
    // Runs after each theme row, also when a check in screens() failed and returned early, so a
    // pinned time or a dark palette can't leak into the next run.
    void cleanup() {
        Clock::setNow(std::nullopt);
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        // Goes on the end of each picture's name, which keeps the pictures of one theme apart from
        // the other's.
        const QString suffix = Shots::applyTheme(dark);
        // Declared before the store so that it is destroyed after it; the folder must outlast the
        // store that uses it.
        FreshDataDir dir;
        Clock::setNow(localTime(2026, 3, 4, 17, 5));
        Store store{dir.options()};
        Client acme = Client::create(QStringLiteral("Acme Studio"));
        Client old = Client::create(QStringLiteral("Old Co"));
        old.archived = true;
        Project site = Project::create(QStringLiteral("Website"), acme.id);
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0003");
        invoice.clientId = acme.id;
        TaskItem task = TaskItem::create(QStringLiteral("Draft the logo"));
        RecurringInvoice recurring = RecurringInvoice::create();
        recurring.name = QStringLiteral("Monthly retainer");
        // The records must be in the store before the bin calls below, which are given only their
        // ids.
        store.update([&](Database& db) {
            db.clients = {acme, old};
            db.projects = {site};
            db.invoices = {invoice};
            db.tasks = {task};
            db.recurring = {recurring};
        });
        // The three records are deleted at two times: the invoice on 4 March at 17:05, the task
        // and the recurring invoice on 20 March at 9:00. Seen from 2 April at noon, that is 29 and
        // 13 calendar days ago.
        Bin::binInvoice(store, invoice.id);
        Clock::setNow(localTime(2026, 3, 20, 9));
        Bin::binTask(store, task.id);
        Bin::binRecurring(store, recurring.id);
        Clock::setNow(localTime(2026, 4, 2, 12));

        {
            RecentlyDeletedView view(store);
            shoot(&view, QStringLiteral("recently-deleted") + suffix, {820, 360}, dark,
                  QStringLiteral("Recently deleted"));
            QCOMPARE(view.list()->model()->rowCount(), 3);
            // The invoice is the oldest and the other two share a time, so finding the recurring
            // invoice in the middle also pins the order within that tie.
            QCOMPARE(view.list()->model()->index(1, 0).data().toString(), QStringLiteral("Monthly retainer"));
        }
        {
            // The pointer over the first row's delete button.
            RecentlyDeletedView view(store);
            // The view needs its final size and has to be shown before the pointer moves, because
            // the button's place comes from the row's layout. The size is the one the picture is
            // taken at, so the button stays under the pointer.
            view.resize(820, 360);
            view.show();
            const QModelIndex first = view.list()->model()->index(0, 0);
            // Starting in the corner makes the next move a real change of position, wherever the
            // pointer was before.
            QTest::mouseMove(view.list()->viewport(), QPoint(1, 1));
            QTest::mouseMove(view.list()->viewport(),
                             view.list()->action(first, BinRowDelegate::purge).rect.center());
            shoot(&view, QStringLiteral("recently-deleted-hover") + suffix, {820, 360}, dark,
                  QStringLiteral("Recently deleted"));
        }
        {
            // An empty bin needs a store of its own, as the shared one still holds the three
            // deleted records.
            FreshDataDir empty;
            Store emptyStore{empty.options()};
            RecentlyDeletedView view(emptyStore);
            shoot(&view, QStringLiteral("recently-deleted-empty") + suffix, {820, 360}, dark,
                  QStringLiteral("Nothing deleted"));
        }
        {
            // The callback stands in for the restore: it reports success and changes nothing.
            RestoreBackupSheet sheet(store, [](const AutoBackup&) { return true; });
            shoot(&sheet, QStringLiteral("restore-sheet") + suffix, {560, 520}, dark,
                  QStringLiteral("Restore from an automatic backup"));
        }
        {
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            column->addWidget(new QLabel(QStringLiteral("Content beneath the cover"), &window));
            column->addWidget(new QPushButton(QStringLiteral("A button"), &window));
            // Declared after the window, the cover is destroyed first and leaves its parent's list
            // of children, so the window doesn't delete it a second time.
            BusyCover cover(store, &window);
            // The cover is given no text directly; it takes the message from the store's busy
            // state.
            store.setBusy(QStringLiteral("Saving the backup\u2026"));
            window.resize(640, 360);
            window.show();
            VERIFY_EXPOSED(&window);
            const QImage shot = Shots::take(&window, QStringLiteral("busy-cover") + suffix);
            // The cover dims what is beneath it; its own message stands out from its card.
            QWidget* message = Shots::findText(&cover, QStringLiteral("Saving the backup\u2026"));
            QVERIFY(message);
            // Samples the message's own area near its right edge, one pixel down, to get the
            // card's colour rather than that of a letter.
            const QColor card = Shots::colorAt(shot, &window, message, {message->width() - 2, 1});
            QVERIFY2(Shots::contrast(shot, &window, message, card) > 150, qPrintable(card.name()));
            // This point lies in the layout's margin at the top right, where nothing but window
            // background is drawn, so it can be compared with the palette's undimmed colour.
            const QColor dimmed = Shots::colorAt(shot, &window, &window, {window.width() - 4, 4});
            QVERIFY2(Shots::lightness(dimmed) < Shots::lightness(window.palette().color(QPalette::Window)),
                     qPrintable(dimmed.name()));
            QVERIFY(Shots::textsNotShownWhole(&cover).isEmpty());
            // The form below uses the same store, so the busy state ends here.
            store.setBusy(std::nullopt);
        }
        {
            WideFormStyle form;
            FormSection* section = form.addSection(QStringLiteral("Invoice"));
            // The chosen client is the archived one, which shows how the picker presents a choice
            // that is no longer active.
            auto* client =
                new ClientPicker(store, QStringLiteral("Client"), old.id, QStringLiteral("No client"));
            section->addRow(client->label(), client);
            auto* project = new ProjectPicker(store, QStringLiteral("Project"), site.id, acme.id,
                                              QStringLiteral("No project"));
            section->addRow(project->label(), project);
            // Issued on 2 April and due on 16 April, the invoice is due in 14 days, which matches
            // one of the offered choices.
            const QDateTime issue = localTime(2026, 4, 2, 9).toUTC();
            auto* days = new DaysPicker(QStringLiteral("Due in"), {7, 14, 30}, issue,
                                        localTime(2026, 4, 16, 9).toUTC());
            section->addRow(days->label(), days);
            auto* ends =
                new OptionalDatePicker(QStringLiteral("Ends"), std::nullopt, QStringLiteral("Keeps going"));
            section->addRow(ends->label(), ends);
            // With the picker above, this shows both states of an optional date: that one has
            // none, this one has a date set.
            auto* until =
                new OptionalDatePicker(QStringLiteral("Valid until"), issue, QStringLiteral("Ongoing"));
            section->addRow(until->label(), until);
            section->addRow(new DuplicateNumberWarning(QStringLiteral("invoice"), QStringLiteral("INV-0003"),
                                                       QStringLiteral("INV-0004"), [] {}));
            shoot(&form, QStringLiteral("pickers") + suffix, {760, 420}, dark, QStringLiteral("Invoice"));
        }
    }
};

TAMREL_TEST(KitScreensGalleryTest)

} // namespace KitScreensGalleryTestFile
#include "KitScreensGalleryTest.moc"
