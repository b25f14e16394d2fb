/*
 * Checks the reports screen's figures against a small workspace where they can be worked out by
 * hand. The store is filled first, a ReportsView is built on it, and its tiles and table are
 * compared as lines of text joined by bars. Other tests change the period or grouping, export to
 * CSV through a scripted save panel, or update the store under a living view. One places the
 * screen in the main window and measures its columns. The clock is held at 15 April 2025, which
 * decides what "This month" and the custom days mean.
 */
#include "ModelTexts.h"
#include "ScriptedSavePanel.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "reports/gui/ReportsView.h"
#include "store/core/Store.h"
#include "ui/gui/SegmentedPicker.h"
#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace ReportsViewTestFile {

// Tuesday 15 April 2025, in London.
const QDateTime now = localTime(2025, 4, 15, 10);

// April: "Site" of Acme with 3 hours (1 billable at 60) and a £400 invoice; "Print run" of Bloom
// with £150 of expenses and nothing invoiced; optionally a €250 invoice on Site.
struct Studio {
    // Must come before the store, which is built from its options and destroyed before it.
    FreshDataDir dir;
    Store store{dir.options()};
    Client acme = Client::create(QStringLiteral("Acme"));
    Client bloom = Client::create(QStringLiteral("Bloom"));
    Project site = Project::create(QStringLiteral("Site"), acme.id);
    Project print = Project::create(QStringLiteral("Print run"), bloom.id);

    explicit Studio(bool euros = false) {
        // Site's number is fixed because Print run stands before it in the stored list. Print run
        // is given none here and shows up as P-0002.
        site.number = QStringLiteral("P-0001");
        site.hourlyRate = 60;
        // One billable hour of three gives the 33% in the table, and 1 × 60 gives the billable
        // value of 60.00 in the CSV.
        site.timeEntries = {TimeEntry::create(1, {}, true, localTime(2025, 4, 2)),
                            TimeEntry::create(2, {}, false, localTime(2025, 4, 3))};
        Expense paper = Expense::create();
        // No other work or invoice falls on 4 April, which lets customDays() pick out Print run by
        // that single day.
        paper.date = localTime(2025, 4, 4);
        paper.cost = 150;
        print.setExpenseList({paper});
        QList<Invoice> invoices{sent(400, std::nullopt)};
        if (euros)
            invoices << sent(250, QStringLiteral("EUR"));
        store.update([&](Database& db) {
            db.clients = {acme, bloom};
            // Stored in the opposite order to the one expected in the table, so the rows can only
            // match if the view sorts them.
            db.projects = {print, site};
            db.invoices = invoices;
        });
    }
    // Makes an invoice for Site dated 10 April and marked as sent that same day. Without a
    // currency it counts in the workspace's own, shown as £ or GBP. The net amount is what the ex
    // VAT figures show: 400 in, £400.00 out.
    Invoice sent(double net, std::optional<QString> currency) const {
        Invoice invoice = Invoice::create();
        invoice.clientId = acme.id;
        invoice.projectId = site.id;
        invoice.issueDate = localTime(2025, 4, 10);
        invoice.sentAt = invoice.issueDate;
        invoice.currencyCode = currency;
        invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, net, 20)};
        return invoice;
    }
};

// One line per tile: title, value, extra and subtitle. A missing extra or subtitle leaves its
// place empty, so an hours tile reads "Hours|3h 00m||1h 00m billable" and the position of a text
// tells which part it is.
QStringList tileTexts(const ReportsView& view) {
    QStringList out;
    for (StatTile* tile : view.tiles())
        out << tile->title() + u'|' + tile->value() + u'|' + tile->extra().value_or(QString()) + u'|' +
                   tile->subtitle().value_or(QString());
    return out;
}

class ReportsViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, while init() runs again before each test and each data row.
    void initTestCase() { Themes::install(); }
    void init() { Clock::setNow(now); }
    void cleanup() {
        Clock::setNow(std::nullopt);
        // Goes back to the light theme, so a dark row doesn't colour the test after it.
        Shots::applyTheme(false);
    }

    void aNewWorkspace_data() { Shots::themeRows(); }
    void aNewWorkspace() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        FreshDataDir dir;
        Store store(dir.options());
        ReportsView view(store);
        QCOMPARE(view.periodPicker()->currentText(), QStringLiteral("This month"));
        QCOMPARE(view.groupingPicker()->currentIndex(), 0);
        // The view hasn't been shown yet, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the picker would show along with the view.
        QVERIFY(!view.fromPicker()->isVisibleTo(&view));
        QCOMPARE(tileTexts(view),
                 (QStringList{"Hours|0h 00m||0h 00m billable", "Expenses|£0.00||",
                              "Invoiced (ex VAT)|£0.00||", "Profit|£0.00||Nothing invoiced in this period"}));
        // The header line is all there is: an empty workspace has no rows and no total line in the
        // table.
        QCOMPARE(modelTexts(view.table()->model()),
                 QStringList{"Project|Hours|Billable|Expenses|Invoiced|Profit|Margin"});
        QVERIFY(!view.exportButton()->isEnabled());
        Shots::showAndLook(&view, QSize(1000, 600), QStringLiteral("reports-empty") + theme, dark,
                           QStringLiteral("Reports"));
    }

    // Rows in order of what they invoiced; a loss in red with no margin; the figures' note.
    void aMonthWithWork_data() { Shots::themeRows(); }
    void aMonthWithWork() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        Studio studio;
        ReportsView view(studio.store);
        // Profit is 400 − 150 = 250, and 250 / 400 = 62.5%, which the tile rounds to 63%.
        QCOMPARE(tileTexts(view), (QStringList{"Hours|3h 00m||1h 00m billable", "Expenses|£150.00||",
                                               "Invoiced (ex VAT)|£400.00||", "Profit|£250.00||63% margin"}));
        // Print run has no hours, so its billable share is a dash and not 0%. With nothing
        // invoiced it has no margin either, only a loss of 150.
        QCOMPARE(modelTexts(view.table()->model()),
                 (QStringList{"Project|Hours|Billable|Expenses|Invoiced|Profit|Margin",
                              "P-0001 Site|3h 00m|33%|£0.00|£400.00|£400.00|100%",
                              "P-0002 Print run|0h 00m|–|£150.00|£0.00|-£150.00|–"}));
        // Model rows don't count the header, so row 1 is Print run, and column 5 is Profit.
        const QModelIndex loss = view.table()->model()->index(1, 5);
        QCOMPARE(loss.data(Qt::ForegroundRole).value<QColor>(),
                 Theme::status(StatusColor::red, QApplication::palette()));
        QCOMPARE(view.table()->model()->index(1, 6).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("No invoices sent in this period, so there's no margin yet"));
        QVERIFY(view.note()->text().endsWith(QStringLiteral("Profit = invoiced minus expenses.")));
        // Column 4 is Invoiced. It has this width while there's one currency and 210 when a second
        // amount has to fit beside the first.
        QCOMPARE(view.table()->horizontalHeader()->sectionSize(4), 100);
        QVERIFY(view.exportButton()->isEnabled());
        Shots::showAndLook(&view, QSize(1000, 600), QStringLiteral("reports-april") + theme, dark,
                           QStringLiteral("Reports"));
    }

    void anotherCurrency() {
        Studio studio(true);
        ReportsView view(studio.store);
        const QStringList tiles = tileTexts(view);
        QCOMPARE(tiles[2], QStringLiteral("Invoiced (ex VAT)|£400.00|+ €250.00 EUR|"));
        // Amounts aren't converted, so one invoice in euros is enough to replace the total profit
        // with a dash.
        QCOMPARE(tiles[3], QStringLiteral("Profit|–||Invoices are in more than one currency"));
        // Text 0 is the header, so text 1 is the same row as model row 0 below.
        QCOMPARE(modelTexts(view.table()->model())[1],
                 QStringLiteral("P-0001 Site|3h 00m|33%|£0.00|£400.00 GBP + €250.00 EUR|–|–"));
        QCOMPARE(view.table()->model()->index(0, 5).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Some invoices are in another currency, so profit can't be worked out"));
        // The row without other currencies keeps its profit.
        QCOMPARE(modelTexts(view.table()->model())[2],
                 QStringLiteral("P-0002 Print run|0h 00m|–|£150.00|£0.00|-£150.00|–"));
        QCOMPARE(view.table()->horizontalHeader()->sectionSize(4), 210);
        QVERIFY(view.note()->text().endsWith(QStringLiteral(
            " Profit isn't shown where invoices are in another currency, as amounts aren't converted.")));
    }

    // In the window at its usual 1280 × 800, with euros beside pounds, every column's title and
    // figures show whole, and the last column keeps clear of the window's edge.
    void everyColumnReadableInTheWindow_data() { Shots::themeRows(); }
    void everyColumnReadableInTheWindow() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        Studio studio(true);
        MainWindow window(studio.store);
        // The screen is chosen before the window shows, so the table is laid out at the window's
        // real size.
        window.nav().setSelection(SidebarItem::reports);
        window.show();
        VERIFY_EXPOSED(&window);
        QCOMPARE(window.size(), QSize(1280, 800));
        auto* view = qobject_cast<ReportsView*>(window.content()->rootScreen());
        QVERIFY(view);
        // Lets waiting layout and resize events run; widths read before that could be out of date.
        QApplication::processEvents();
        Shots::take(&window, QStringLiteral("reports-window") + theme);
        QTableView* table = view->table();
        QHeaderView* header = table->horizontalHeader();
        const QAbstractItemModel* model = table->model();
        constexpr int padding = 6; // a cell's own inset, both sides together
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(header->fontMetrics().horizontalAdvance(title) + padding <= header->sectionSize(c),
                     qPrintable(title));
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex index = model->index(r, c);
                const QString text = index.data().toString();
                // A cell may bring its own font, and wider letters need more room, so the text is
                // measured in that font and only otherwise in the table's.
                const QFont font = index.data(Qt::FontRole).isValid()
                                       ? index.data(Qt::FontRole).value<QFont>()
                                       : table->font();
                QVERIFY2(QFontMetrics(font).horizontalAdvance(text) + padding <= header->sectionSize(c),
                         qPrintable(text + QStringLiteral(" in ") + title));
            }
        }
        const int last = model->columnCount() - 1;
        // The right end of the last column in the viewport's coordinates; the next line turns it
        // into the window's, as the margin is measured from the window's edge.
        const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
        const int edge = table->viewport()->mapTo(&window, QPoint(right, 0)).x();
        // In a window 1280 wide, the last column has to end at 1268 or before.
        QVERIFY2(edge <= window.width() - 12, qPrintable(QString::number(edge)));
    }

    // By client, exported under the grouping's name; the screen never changes the workspace.
    void clientsExported() {
        Studio studio;
        ReportsView view(studio.store);
        // Set up after the workspace is filled, so it counts only changes that come from using the
        // screen.
        QSignalSpy changes(&studio.store, &Store::changed);
        QTest::mouseClick(view.groupingPicker()->segments().at(1), Qt::LeftButton);
        QCOMPARE(view.grouping(), ReportGrouping::clients);
        QCOMPARE(modelTexts(view.table()->model()).mid(0, 2),
                 (QStringList{"Client|Hours|Billable|Expenses|Invoiced|Profit|Margin",
                              "Acme|3h 00m|33%|£0.00|£400.00|£400.00|100%"}));

        // The view takes ownership below. The plain pointer is kept to script the panel and read
        // it back, and is good only while the view holds that panel.
        auto* panel = new ScriptedSavePanel;
        panel->answer = studio.dir.file(QStringLiteral("report.csv"));
        view.setSavePanel(std::unique_ptr<SavePanel>(panel));
        QTest::mouseClick(view.exportButton(), Qt::LeftButton);
        // The name carries the whole month, up to the 30th, although today is the 15th.
        QCOMPARE(panel->suggested, QStringList{"Report-Clients-2025-04-01-to-2025-04-30.csv"});
        QCOMPARE(panel->revealed, QStringList{*panel->answer});
        // The file is finer than the screen: hours are decimals and the margin is 62.5 where the
        // tile says 63%. Bloom's margin stays empty, as nothing was invoiced, and a total line is
        // added that the table doesn't have. Lines end in CR LF.
        QCOMPARE(readFile(*panel->answer),
                 QByteArray(
                     "Client,Hours,Billable hours,Expenses,Invoiced ex VAT,Billable value,Profit,Margin %\r\n"
                     "Acme,3.00,1.00,0.00,400.00,60.00,400.00,100.0\r\n"
                     "Bloom,0.00,0.00,150.00,0.00,0.00,-150.00,\r\n"
                     "Total,3.00,1.00,150.00,400.00,60.00,250.00,62.5\r\n"));

        // The folder doesn't exist, so writing fails: the error is kept in the store and nothing
        // more is revealed.
        panel->answer = studio.dir.file(QStringLiteral("no/such/folder/report.csv"));
        view.exportCsv();
        QCOMPARE(panel->revealed.size(), 1);
        QVERIFY(studio.store.lastError().value_or(QString()).startsWith(
            QStringLiteral("Couldn't save the file: ")));
        // Grouping, exporting and even the failed export's message don't count as a change of the
        // workspace.
        QCOMPARE(changes.count(), 0);
    }

    // Custom shows the two days, a month ago and today; From after To holds nothing.
    void customDays() {
        Studio studio;
        ReportsView view(studio.store);
        view.periodPicker()->setCurrentIndex(6);
        // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand for the view to react.
        Q_EMIT view.periodPicker()->activated(6);
        QCOMPARE(view.period(), ReportPeriod::custom);
        QVERIFY(view.fromPicker()->isVisibleTo(&view));
        QCOMPARE(view.fromPicker()->date(), QDate(2025, 3, 15));
        QCOMPARE(view.toPicker()->date(), QDate(2025, 4, 15));
        // 15 March to 15 April takes in all of the fixture's work, from 2 to 10 April, so both
        // projects have a row.
        QCOMPARE(view.rows().size(), 2);

        // From and To on the same day cover that whole day, since both ends count.
        view.setCustomDays(QDate(2025, 4, 4), QDate(2025, 4, 4));
        QCOMPARE(textsOf(view.rows(), &ReportRow::name), QStringList{"P-0002 Print run"});
        // The days aren't swapped into order: 1 to 12 April would have shown both projects.
        view.setCustomDays(QDate(2025, 4, 12), QDate(2025, 4, 1));
        QVERIFY(view.rows().isEmpty());
        QVERIFY(!view.exportButton()->isEnabled());

        view.setPeriod(ReportPeriod::lastMonth);
        QVERIFY(!view.fromPicker()->isVisibleTo(&view));
        view.setPeriod(ReportPeriod::custom);
        // The custom days are remembered while another period is chosen, even when From lies after
        // To.
        QCOMPARE(view.fromPicker()->date(), QDate(2025, 4, 12));
    }

    // A project gaining time comes in as an inserted row; the rows already shown stay.
    void rowsFollowTheWorkspace() {
        Studio studio;
        ReportsView view(studio.store);
        view.show();
        QAbstractItemModel* model = view.table()->model();
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        Project extra = Project::create(QStringLiteral("Extra"));
        // Not billable, so the share is 0%; a dash is kept for rows without hours.
        extra.timeEntries = {TimeEntry::create(0.5, {}, false, localTime(2025, 4, 5))};
        studio.store.update([&](Database& db) { db.projects.append(extra); });
        // A model reset would make the table drop its selection, so a new project must arrive as a
        // single inserted row.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        // Extra comes in between Site and Print run: like Print run it has invoiced nothing, yet
        // it's placed before it.
        QCOMPARE(modelTexts(view.table()->model())[2],
                 QStringLiteral("P-0003 Extra|0h 30m|0%|£0.00|£0.00|£0.00|–"));
    }
};

// The moc output included at the end is needed because a class with Q_OBJECT is defined in this
// .cpp file.
TAMREL_TEST(ReportsViewTest)

} // namespace ReportsViewTestFile
#include "ReportsViewTest.moc"
