/*
 * Opens the program's alerts with short, long and hardly breakable texts, measures on the live
 * widgets whether they can be read whole, and samples their colour in each theme. notWhole()
 * returns a list of faults, so an empty list is a pass and a failed comparison prints what is cut.
 * Calls that may block until their alert closes go through whileOpen(), which inspects and rejects
 * the alert from a timer. The store's error alert is also driven step by step, since its text has
 * to change while it stays open.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Appearance.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "documents/gui/FollowUpAlerts.h"
#include "projects/gui/ProjectFolderButton.h"
#include "store/core/Store.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace AlertTextsTestFile {

// Why a person can't read `box` whole, or nothing: every label shows all its lines at its width,
// lies inside the box, and the box with its frame lies inside the screen's free area.
QStringList notWhole(QMessageBox* box) {
    QStringList faults;
    const QRect screen = box->screen()->availableGeometry();
    const QRect frame = box->frameGeometry();
    // Shared edges count as inside, so a box exactly as large as the free area passes.
    if (!screen.contains(frame))
        faults << QStringLiteral("the box (%1 × %2 at %3, %4) leaves the screen")
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(frame.x())
                      .arg(frame.y());
    for (QLabel* label : box->findChildren<QLabel*>()) {
        // The search is recursive and finds QMessageBox's own inner labels too; the icon's label
        // has no text and is passed over.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QString name = label->text().left(24);
        // mapTo() carries the label's corner through any widgets between it and the box, so both
        // rectangles are in the box's coordinates.
        if (!box->rect().contains(QRect(label->mapTo(box, QPoint()), label->size())))
            faults << name + QStringLiteral(": outside the box");
        // A label 34 high whose text needs 51 at its present width loses its last line.
        if (label->height() < label->heightForWidth(label->width()))
            faults << name + QStringLiteral(": %1 high, its lines need %2")
                                 .arg(label->height())
                                 .arg(label->heightForWidth(label->width()));
        const int width = label->contentsRect().width();
        // Word wrap doesn't split a word, so one too long for the label makes this rectangle wider
        // than the width given: a name of 1600 in a label of 400 measures 1600. The height check
        // alone would miss that. The 100000 only leaves room for many lines.
        const int widest = label->fontMetrics()
                               .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, label->text())
                               .width();
        if (label->wordWrap() && widest > width)
            faults << name + QStringLiteral(": a line of %1 in %2").arg(widest).arg(width);
        // An unwrapped label needs its full hint. The hint includes the margins, so it is compared
        // with the whole width and not with contentsRect().
        if (!label->wordWrap() && label->width() < label->sizeHint().width())
            faults << name + QStringLiteral(": one line of %1 in %2")
                                 .arg(label->sizeHint().width())
                                 .arg(label->width());
    }
    return faults;
}

// The alert the program has open, once it shows.
QMessageBox* openAlert() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible())
        return box;
    // Reached when the active modal widget isn't a visible message box, as with an alert that
    // doesn't block its window.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Runs `open`, which may wait on the alert it shows, and notes what `look` finds in that alert
// before closing it.
QStringList whileOpen(const std::function<void()>& open,
                      const std::function<QStringList(QMessageBox*)>& look) {
    QStringList found{QStringLiteral("no alert showed")};
    QTimer poll;
    poll.setInterval(10);
    // `open` may sit in the alert's own event loop and not return until the alert closes; a timer
    // still fires inside that loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = openAlert();
        if (!box)
            return;
        // Stopped before `look` runs, because `look` may turn the event loop itself, as shade()
        // below does, and the next tick would enter this handler again.
        poll.stop();
        found = look(box);
        // Rejecting answers as Cancel does, so a confirmation goes no further and a blocked `open`
        // returns.
        box->reject();
    });
    // Started before `open`, which may not come back while the alert is up.
    poll.start();
    open();
    // If `open` blocked, the timer has already stopped and this ends at once. If it returned
    // straight away, the wait turns the event loop until the alert has been found and looked at.
    if (!QTest::qWaitFor([&] { return !poll.isActive(); }, busyMachineMs))
        return {QStringLiteral("the alert stayed open")};
    return found;
}

const QString longSentence = QStringLiteral(
    "Couldn't import that backup: the archive holds a workspace written by a later version of the "
    "program, with records this one can't read, so nothing was changed; update the program on this "
    "computer and import the backup again, or choose an older backup made before the update on the "
    "other computer.");
// Has no spaces, so a line can only end at a slash or a hyphen or inside a name.
const QString longPath = QStringLiteral(
    "/home/someone/Documents/Clients/Harbour-and-Finch-Limited/2026/Brand-refresh/Final-deliverables/"
    "Invoices-and-receipts/INV-0042-Harbour-and-Finch-Limited-brand-refresh-final-invoice.pdf");

class AlertTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Themes::install();
        // A skip here skips the whole class. On a larger screen an oversized box could still fit,
        // and the checks would prove less.
        if (QGuiApplication::primaryScreen()->availableGeometry().size() != QSize(1280, 800))
            QSKIP("needs the 1280 × 800 screen AlertTextsTest.sh gives");
    }
    // Runs after each data row, failed ones too, so a theme chosen by one row doesn't carry over
    // to the next test.
    void cleanup() { Appearance::shared().setStored(QStringLiteral("system")); }

    // Its name ends in _data, so Qt Test doesn't run it as a test; two tests call it from their
    // own _data slots to share these five rows.
    void texts_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one word") << QStringLiteral("Failed");
        QTest::newRow("a long sentence") << longSentence;
        QTest::newRow("a long path") << QStringLiteral("The backup was saved as ") + longPath +
                                            QStringLiteral(", but the folder couldn't be opened.");
        QTest::newRow("a name with nowhere to break")
            << QStringLiteral("Couldn't save ") + QString(160, u'W') + QStringLiteral(".pdf: no space left");
        QTest::newRow("a saved file") << ShowInFolder::savedButNotShown({longPath});
    }

    // The store's failures and saved notices, as the window tells them.
    void storeAlertsShowTheirWholeText_data() { texts_data(); }
    void storeAlertsShowTheirWholeText() {
        QFETCH(QString, text);
        // Destroyed in reverse order: the window goes before the store it uses, and the store
        // before its folder.
        FreshDataDir dir;
        Store store{dir.options()};
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        store.setLastError(text);
        TRY_VERIFY(openAlert());
        QMessageBox* box = openAlert();
        VERIFY_EXPOSED(box);
        // openAlert() takes any visible message box; this makes sure it is the window's own error
        // alert.
        QCOMPARE(box, window.content()->errorAlert());
        // The row "a long path" is saved as "alert-a-long-path".
        Shots::take(box, QStringLiteral("alert-") +
                             QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        TRY_VERIFY2(notWhole(box).isEmpty(), qPrintable(notWhole(box).join(QStringLiteral("; "))));
        // Broken where it must be, not a character lost.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // The object name Qt gives to a message box's main text label.
        QVERIFY(label);
        // U+200B is the zero-width space, an invisible place to break a line. With those taken
        // out, the label must hold the text exactly; the copy is there because remove() changes
        // the string it is called on.
        QCOMPARE(QString(label->text()).remove(QChar(0x200B)), text);
        // A second failure while the first is open is told in the same alert, whole.
        store.setLastError(longSentence);
        // Read through the same pointer, so a second box opened beside the first would fail here.
        TRY_COMPARE(box->text(), longSentence);
        TRY_VERIFY2(notWhole(box).isEmpty(), qPrintable(notWhole(box).join(QStringLiteral("; "))));
        box->reject();
    }

    // A confirmation, with the texts as its message and as its informative text.
    void confirmationsShowTheirWholeText_data() { texts_data(); }
    void confirmationsShowTheirWholeText() {
        QFETCH(QString, text);
        QWidget window;
        window.resize(1000, 700);
        window.show();
        VERIFY_EXPOSED(&window);
        QCOMPARE(
            whileOpen([&] { Ui::confirm(&window, text, QString(), QStringLiteral("Delete")); }, notWhole),
            QStringList());
        QCOMPARE(
            whileOpen(
                [&] { Ui::confirm(&window, QStringLiteral("Delete it?"), text, QStringLiteral("Delete")); },
                notWhole),
            QStringList());
    }

    // A project folder that has gone, however long its path.
    void aMissingFolderShowsItsWholePath() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Brand refresh"));
        // Nothing creates this folder on the disk, so the button has a missing one to report.
        project.localFolder = longPath;
        store.update([&](Database& db) { db.projects.append(project); });
        QWidget window;
        window.show();
        VERIFY_EXPOSED(&window);
        QCOMPARE(whileOpen([&] { ProjectFolderButton::activate(&window, store, project.id); }, notWhole),
                 QStringList());
    }

    // In the dark theme every alert is dark, the window's own and those a screen asks.
    void alertsFollowTheTheme_data() { Shots::themeRows(); }
    void alertsFollowTheTheme() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        FreshDataDir dir;
        Store store{dir.options()};
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        const auto shade = [&](const QString& name) {
            // `name` is captured by value because this inner function runs after shade() has
            // returned and its parameter is gone; `theme` and `dark` belong to the test and
            // outlive it.
            return [&, name](QMessageBox* box) {
                // A visible box may not be painted yet, and a shot taken too early would have the
                // wrong colour.
                if (!QTest::qWaitForWindowExposed(box, busyMachineMs))
                    return QStringList{name + QStringLiteral(" not shown")};
                const QImage shot = Shots::take(box, name + theme);
                // Four pixels in from the lower right corner lies in the box's margin, clear of
                // text and buttons: (396, 196) in a shot of 400 × 200.
                const int light = Shots::lightness(shot.pixelColor(shot.width() - 4, shot.height() - 4));
                // In the dark theme a lightness of 40 passes, while 240 gives the fault "confirm:
                // 240"; in the light theme it is the other way round.
                return (light < 128) == dark
                           ? QStringList()
                           : QStringList{name + QStringLiteral(": ") + QString::number(light)};
            };
        };
        FollowUpAlerts followUps(&window);
        QCOMPARE(
            whileOpen([&] { followUps.askSent(QStringLiteral("INV-0042"), FollowUpQuestions::Answer::sent); },
                      shade(QStringLiteral("follow-up"))),
            QStringList());
        QCOMPARE(whileOpen(
                     [&] {
                         Ui::confirm(&window, QStringLiteral("Delete Zero Co?"), longSentence,
                                     QStringLiteral("Delete"));
                     },
                     shade(QStringLiteral("confirm"))),
                 QStringList());
        QCOMPARE(whileOpen([&] { store.setLastError(longSentence); }, shade(QStringLiteral("error"))),
                 QStringList());
        // One the program asks with no window to stand over.
        QCOMPARE(whileOpen(
                     [&] {
                         // With no parent, the box has no window to inherit a palette or style
                         // sheet from.
                         Ui::confirm(nullptr, QStringLiteral("Open this link?"), longSentence,
                                     QStringLiteral("Open"));
                     },
                     shade(QStringLiteral("unparented"))),
                 QStringList());
    }
};

} // namespace AlertTextsTestFile

using AlertTextsTestFile::AlertTextsTest;
TAMREL_TEST(AlertTextsTest)
#include "AlertTextsTest.moc"
