/*
 * Exercises the settings screen over a real store in both directions: an edit must write the
 * matching value, and a change in the store, undo included, must show in the fields. A test fills
 * a Studio with data, builds the view on its store, and finds widgets by accessible name or by the
 * start of their text. Edits arrive as keys, clicks or emitted signals, and the results are read
 * from the database, the widgets or both. The size of the attached files is measured on another
 * thread, so tests that need it wait for storageShown.
 */
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/ThemePicker.h"
#include "app/gui/Themes.h"
#include "settings/gui/LogoRow.h"
#include "settings/gui/SettingsView.h"
#include "store/core/Store.h"
#include "ui/gui/ColorWell.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/ImagePicker.h"
#include "ui/gui/Stepper.h"
#include "ui/gui/WideFormStyle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace SettingsViewTestFile {

// The field of the screen a person finds by its row's label.
template <class Field> Field* fieldNamed(QWidget* view, const QString& name) {
    // The search covers all descendants and reads the names as they are now. Labels follow the
    // currency and tax name, so a test looks a row up again after a change, for instance "VAT
    // number" before and "GST number" after.
    const QList<Field*> found = view->findChildren<Field*>();
    for (Field* field : found)
        if (field->accessibleName() == name)
            return field;
    // Null means that no row has this name at the moment, which lets a test use the lookup itself
    // as its check.
    return nullptr;
}

// The stepper whose label begins with `start` ("Digits: ").
Stepper* stepperStarting(QWidget* view, const QString& start) {
    // Only the start is compared because the rest of the text holds the value and a preview. The
    // first match wins, so `start` must be long enough to tell similar steppers apart.
    for (Stepper* stepper : view->findChildren<Stepper*>())
        if (stepper->text().startsWith(start))
            return stepper;
    return nullptr;
}

// Looks for a part of the text, so a test can name the words that depend on a setting without
// repeating the whole note.
bool noteContaining(QWidget* view, const QString& text) {
    const QList<FitLabel*> notes = view->findChildren<FitLabel*>();
    return std::any_of(notes.begin(), notes.end(),
                       [&](FitLabel* note) { return note->text().contains(text); });
}

// Replaces the whole text by keystrokes, so the edit takes the path of a person's typing, which
// setText() would not. With everything selected, the first key replaces the old text and clearing
// it makes no extra change.
void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    // An empty text has no keys to send, so Backspace deletes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Picks an entry as a person would. Qt sends activated() only for a choice made by the user and
// not for setCurrentIndex(), so the signal is emitted by hand.
void choose(QComboBox* picker, const QString& text) {
    const int index = picker->findText(text);
    // An entry that isn't offered fails here, before an index of -1 could clear the picker.
    QVERIFY2(index >= 0, qPrintable(text));
    picker->setCurrentIndex(index);
    Q_EMIT picker->activated(index);
}

// A store whose undo history starts empty, so a test sees only what the screen did.
struct Studio {
    // The folder is declared before the store, so it is there when the store opens and is removed
    // only after the store has closed.
    FreshDataDir dir;
    Store store{dir.options()};
    explicit Studio(const std::function<void(Database&)>& setUp = {}) {
        // An empty function converts to false, so a plain Studio keeps the store's defaults.
        if (setUp)
            store.update(setUp);
        // The set-up data stays but its undo step is dropped, so canUndo() is false until the
        // screen writes something. openingAndLeavingChangesNothing() depends on this.
        store.checkpoint();
        store.clearUndoHistory();
    }
};

class SettingsViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    // Runs after failed tests too, so the dark row of looks() can't change the theme of the next
    // test.
    void cleanup() { Themes::apply(AppTheme::light); }

    void sectionsInOrder() {
        Studio studio;
        SettingsView view(studio.store);
        QStringList titles;
        for (FormSection* section : view.form()->sections())
            titles << section->header();
        // The whole list is compared, so a section that is added, renamed or moved needs the same
        // change here.
        QCOMPARE(titles, (QStringList{"Business", "Appearance", "Branding", "Invoices",
                                      "Payment details shown on invoices", "Email wording", "Quotes",
                                      "Password protection", "Projects", "Calendar", "Notifications", "Data"}));
        QCOMPARE(view.setupButton()->text(), QStringLiteral("Run setup again"));
        QCOMPARE(view.setupButton()->toolTip(),
                 QStringLiteral("Go through the first-run setup: business, currency and tax, bank details"));
        QVERIFY(!view.setupButton()->icon().isNull());
    }

    // Showing the screen, measuring the files and leaving again writes nothing.
    void openingAndLeavingChangesNothing() {
        // These are values a screen could easily tidy up while showing them: a lower-case
        // currency, spaces around the tax name, a short colour, bytes that aren't an image, a
        // validity of 0 days and a fractional markup. All of them must come through as they were.
        Studio studio([](Database& db) {
            db.settings.currencyCode = QStringLiteral("nzd");
            db.settings.taxName = QStringLiteral(" IVA ");
            db.settings.numberPadding = 12;
            db.settings.brandHex = QStringLiteral("#0af");
            db.settings.logo = QByteArrayLiteral("not an image");
            db.quoteSettings.validDays = 0;
            db.studio.expenseMarkup = 12.5;
        });
        // A full copy, so the comparison at the end covers the whole database and not just the
        // fields set above.
        const Database before = studio.store.db();
        // The spy is in place before the view exists, so a write made by the constructor would be
        // counted too.
        QSignalSpy changes(&studio.store, &Store::changed);
        {
            // The inner block destroys the view before the checks, so a write made on closing
            // would also be caught.
            SettingsView view(studio.store);
            QSignalSpy measured(&view, &SettingsView::storageShown);
            view.resize(900, 700);
            view.show();
            QVERIFY(measured.wait(20000)); // measured off the thread: slow on a busy machine
            view.hide();
        }
        QCOMPARE(changes.size(), 0);
        QVERIFY(studio.store.db() == before);
        // Even a write that left the data equal would be noticed if it added an undo step.
        QVERIFY(!studio.store.canUndo());
    }

    // The previews follow the fields: invoice and quote numbers take the invoice digits, the
    // project preview its prefix; stepping the digits stores the digits and nothing else.
    void previewsFollowTheFields() {
        Studio studio;
        SettingsView view(studio.store);
        view.show();
        Stepper* digits = stepperStarting(&view, QStringLiteral("Digits: "));
        QVERIFY(digits);
        QCOMPARE(digits->text(), QStringLiteral("Digits: 4 (next is INV-0001)"));
        QCOMPARE(stepperStarting(&view, QStringLiteral("Next number: 1 ("))->text(),
                 QStringLiteral("Next number: 1 (next is Q-0001)"));
        // The expected state is the old database with one field changed. Comparing everything
        // proves that the clicks wrote the digits and nothing besides.
        Database expected = studio.store.db();
        expected.settings.numberPadding = 6;
        // Two clicks take the digits from 4 to 6, so the preview grows from INV-0001 to
        // INV-000001.
        digits->upButton()->click();
        digits->upButton()->click();
        QCOMPARE(digits->text(), QStringLiteral("Digits: 6 (next is INV-000001)"));
        // The quote preview grows as well, although no quote setting was touched.
        QCOMPARE(stepperStarting(&view, QStringLiteral("Next number: 1 ("))->text(),
                 QStringLiteral("Next number: 1 (next is Q-000001)"));
        QVERIFY(studio.store.db() == expected);

        type(fieldNamed<QLineEdit>(&view, QStringLiteral("Project number prefix")), QStringLiteral("JOB-"));
        QCOMPARE(studio.store.db().studio.projectPrefix, QStringLiteral("JOB-"));
        // The project number keeps four digits, JOB-0001, even though the invoice digits now stand
        // at 6: it takes the new prefix but not the padding.
        QCOMPARE(stepperStarting(&view, QStringLiteral("Next project number: "))->text(),
                 QStringLiteral("Next project number: 1 (next is JOB-0001)"));
    }

    // A stepper at its bound can't step further.
    void steppersStopAtTheirBounds() {
        // 120 days is the upper bound, so at first only the down button works. One click gives 119
        // and enables the up button again.
        Studio studio([](Database& db) { db.settings.paymentTermsDays = 120; });
        SettingsView view(studio.store);
        view.show();
        Stepper* terms = stepperStarting(&view, QStringLiteral("Payment terms: "));
        QCOMPARE(terms->text(), QStringLiteral("Payment terms: 120 days"));
        QVERIFY(!terms->upButton()->isEnabled());
        QVERIFY(terms->downButton()->isEnabled());
        terms->downButton()->click();
        // QCOMPARE wants the same type on both sides, hence the explicit qint64.
        QCOMPARE(studio.store.db().settings.paymentTermsDays, qint64(119));
        QVERIFY(terms->upButton()->isEnabled());
        Stepper* validity = stepperStarting(&view, QStringLiteral("Valid for "));
        QCOMPARE(validity->text(), QStringLiteral("Valid for 30 days"));
    }

    // Typing into a field is one undo step, however many keystrokes.
    void aBurstOfTypingIsOneUndoStep() {
        Studio studio;
        SettingsView view(studio.store);
        view.show();
        QLineEdit* name = fieldNamed<QLineEdit>(&view, QStringLiteral("Business name"));
        QCOMPARE(name->text(), QStringLiteral("My Agency"));
        const ActionTrace trace =
            traceAction(studio.store, [&] { type(name, QStringLiteral("Hollow Oak")); });
        // "Hollow Oak" has ten characters with the space, and each key is stored at once. The ten
        // changes still join into one undo step, which brings back the whole old name.
        QCOMPARE(trace.changes, 10);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(studio.store.db().settings.businessName, QStringLiteral("Hollow Oak"));
        studio.store.undo();
        // The field itself follows the undo, not just the database.
        QCOMPARE(name->text(), QStringLiteral("My Agency"));
    }

    // Tax wording and the bank rows follow the currency and tax name at once.
    void taxAndBankFollowTheCurrency() {
        Studio studio;
        SettingsView view(studio.store);
        view.show();
        QVERIFY(fieldNamed<QLineEdit>(&view, QStringLiteral("VAT number")));
        // The pointer is kept across the currency changes below. The row stays the same widget and
        // only its name, example and visibility change, so looking it up as "Sort code" would no
        // longer work.
        QLineEdit* branch = fieldNamed<QLineEdit>(&view, QStringLiteral("Sort code"));
        QCOMPARE(branch->placeholderText(), QStringLiteral("e.g. 12-34-56"));

        choose(fieldNamed<QComboBox>(&view, QStringLiteral("Currency")), QStringLiteral("AUD"));
        QCOMPARE(studio.store.db().settings.currencyCode, QStringLiteral("AUD"));
        QVERIFY(fieldNamed<QLineEdit>(&view, QStringLiteral("GST number")));
        QLineEdit* taxName = fieldNamed<QLineEdit>(&view, QStringLiteral("Tax name"));
        // The currency's own tax name appears as a placeholder, because no name has been stored
        // yet.
        QCOMPARE(taxName->placeholderText(), QStringLiteral("GST"));
        QCOMPARE(branch->accessibleName(), QStringLiteral("BSB"));
        // The label on the screen must change along with the accessible name checked above.
        QVERIFY(Shots::findText(&view, QStringLiteral("BSB")));
        QCOMPARE(branch->placeholderText(), QStringLiteral("e.g. 062-000"));
        QCOMPARE(fieldNamed<QLineEdit>(&view, QStringLiteral("Account number"))->placeholderText(),
                 QStringLiteral("e.g. 12345678"));
        QVERIFY(noteContaining(&view, QStringLiteral("leave the GST number blank")));
        QVERIFY(noteContaining(&view, QStringLiteral("(GST for AUD)")));

        // A typed tax name takes precedence over the one from the currency, in the row labels too.
        type(taxName, QStringLiteral("IVA"));
        QCOMPARE(studio.store.db().settings.taxName, std::optional<QString>("IVA"));
        QVERIFY(fieldNamed<QLineEdit>(&view, QStringLiteral("IVA number")));
        type(taxName, QString());
        // Clearing the field stores no value instead of an empty string, so the wording falls back
        // to the currency's GST.
        QCOMPARE(studio.store.db().settings.taxName, std::optional<QString>());
        QVERIFY(fieldNamed<QLineEdit>(&view, QStringLiteral("GST number")));

        choose(fieldNamed<QComboBox>(&view, QStringLiteral("Currency")), QStringLiteral("NZD"));
        // With NZD the branch row is hidden while it has nothing stored. isVisibleTo() asks about
        // hiding within the view, whatever the state of the view's own window.
        QVERIFY(!branch->isVisibleTo(&view));
        // A stored branch code brings the row back under a general name, so the value can still be
        // seen and edited. The change comes straight from the store, which shows that the row
        // listens to it.
        studio.store.update([](Database& db) { db.settings.sortCode = QStringLiteral("12-3456"); });
        QVERIFY(branch->isVisibleTo(&view));
        QCOMPARE(branch->accessibleName(), QStringLiteral("Bank and branch"));
        QCOMPARE(branch->placeholderText(), QString());
        QVERIFY(Shots::findText(&view, QStringLiteral("Bank and branch")));
    }

    // A currency stored outside the offered ones stays; the picker shows no choice.
    void anUnofferedCurrencyShowsNoChoice() {
        Studio studio([](Database& db) { db.settings.currencyCode = QStringLiteral("JPY"); });
        SettingsView view(studio.store);
        // An index of -1 is how QComboBox says that nothing is chosen. The tax placeholder still
        // follows the stored JPY.
        QCOMPARE(fieldNamed<QComboBox>(&view, QStringLiteral("Currency"))->currentIndex(), -1);
        QCOMPARE(fieldNamed<QLineEdit>(&view, QStringLiteral("Tax name"))->placeholderText(),
                 QStringLiteral("Consumption tax"));
    }

    void logoSizes_data() {
        QTest::addColumn<QSize>("chosen");
        QTest::addColumn<QSize>("stored");
        // The longer side is brought down to 800 and the proportions are kept: 4000 by 2000
        // becomes 800 by 400, and 1000 by 1600 becomes 500 by 800. A smaller image such as 300 by
        // 200 isn't enlarged.
        QTest::newRow("large, halved to 800 wide") << QSize(4000, 2000) << QSize(800, 400);
        QTest::newRow("tall") << QSize(1000, 1600) << QSize(500, 800);
        QTest::newRow("small, kept") << QSize(300, 200) << QSize(300, 200);
    }
    void logoSizes() {
        QFETCH(QSize, chosen);
        QFETCH(QSize, stored);
        Studio studio;
        SettingsView view(studio.store);
        QImage image(chosen, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = studio.dir.file(QStringLiteral("logo.jpg"));
        QVERIFY(image.save(path));
        QVERIFY(view.logoRow()->useImageFile(path));
        const std::optional<QByteArray> logo = studio.store.db().settings.logo;
        QVERIFY(logo);
        // The chosen file is a JPEG, but the stored bytes begin with the PNG signature, so the
        // logo is encoded anew and not copied from the file.
        QVERIFY(logo->startsWith("\x89PNG"));
        QCOMPARE(QImage::fromData(*logo).size(), stored);
    }

    // "Remove" is an ordinary change: the preview goes, and undo brings the logo back.
    void removeThenUndo() {
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::red);
        // At 120 by 60 the image is already under the limit of 800, so it keeps its size.
        const QByteArray png = *ImagePicker::downscale(image, 800);
        Studio studio([&](Database& db) { db.settings.logo = png; });
        SettingsView view(studio.store);
        view.show();
        LogoRow* logo = view.logoRow();
        QVERIFY(logo->removeButton()->isVisible());
        // The height is taken in device-independent units, so 40 holds on a scaled display as
        // well, whatever the number of real pixels.
        QCOMPARE(logo->preview()->pixmap().deviceIndependentSize().height(), 40.0);
        logo->removeButton()->click();
        // Removing stores no value, which differs from storing empty bytes.
        QCOMPARE(studio.store.db().settings.logo, std::optional<QByteArray>());
        QVERIFY(!logo->removeButton()->isVisible());
        QVERIFY(!logo->preview()->isVisible());
        studio.store.undo();
        // Undo must return exactly the same bytes, not an image encoded again.
        QCOMPARE(studio.store.db().settings.logo, std::optional<QByteArray>(png));
        QVERIFY(logo->removeButton()->isVisible());
        QVERIFY(logo->chooseButton()->isVisible());
    }

    void unreadableLogoFileChangesNothing() {
        Studio studio;
        SettingsView view(studio.store);
        // The name says PNG but the content is text, so the file has to be refused for what it
        // holds and not for its suffix.
        const QString path = studio.dir.file(QStringLiteral("notes.png"));
        writeFile(path, "not an image");
        QSignalSpy changes(&studio.store, &Store::changed);
        QVERIFY(!view.logoRow()->useImageFile(path));
        QCOMPARE(changes.size(), 0);
    }

    // A picked colour is stored as "#" and six upper-case digits; a stored short form shows as it reads.
    void brandColour() {
        Studio studio([](Database& db) { db.settings.brandHex = QStringLiteral("#0af"); });
        SettingsView view(studio.store);
        view.show();
        auto* well = view.findChild<ColorWell*>();
        // Each digit of the short form is doubled, so #0af reads as 00, AA, FF. The stored text
        // stays short until a colour is picked.
        QCOMPARE(well->color(), QColor(0x00, 0xAA, 0xFF));
        // Emitting the signal stands in for a person's pick, so the test needs no colour dialog.
        Q_EMIT well->colorPicked(QColor(0x12, 0xab, 0xef));
        QCOMPARE(studio.store.db().settings.brandHex, QStringLiteral("#12ABEF"));
        QCOMPARE(well->color(), QColor(0x12, 0xAB, 0xEF));
    }

    // The pickers write the case chosen.
    void pickers() {
        Studio studio;
        SettingsView view(studio.store);
        QComboBox* rounding = fieldNamed<QComboBox>(&view, QStringLiteral("Round timer entries to"));
        QCOMPARE(rounding->currentText(), QStringLiteral("Exact"));
        choose(rounding, QStringLiteral("Nearest 15 minutes"));
        // The database holds the enum case, while the picker shows its wording.
        QCOMPARE(studio.store.db().studio.timeRounding, TimeRounding::nearest15);
        choose(fieldNamed<QComboBox>(&view, QStringLiteral("Invoice font")), QStringLiteral("Monospaced"));
        QCOMPARE(studio.store.db().settings.font, DocumentFont::mono);
        choose(fieldNamed<QComboBox>(&view, QStringLiteral("Default template")), QStringLiteral("Bold"));
        QCOMPARE(studio.store.db().settings.defaultTemplate, InvoiceTemplate::bold);
    }

    void eMailBodiesKeepTheirLines() {
        Studio studio;
        SettingsView view(studio.store);
        auto* body = fieldNamed<FormTextEditor>(&view, QStringLiteral("Quote email"));
        // Empties the field first, so the stored text is exactly what is typed below.
        body->setText(QString());
        body->setFocus();
        QTest::keyClicks(body, QStringLiteral("Hi"));
        QTest::keyClick(body, Qt::Key_Return);
        QTest::keyClicks(body, QStringLiteral("Bye"));
        // Return ends up as a plain line feed in the stored text.
        QCOMPARE(studio.store.db().quoteSettings.emailBody, QStringLiteral("Hi\nBye"));
        // A blank subject is stored as blank, unlike a blank tax name, which goes back to having
        // no value.
        type(fieldNamed<QLineEdit>(&view, QStringLiteral("Invoice email subject")), QString());
        QCOMPARE(studio.store.db().settings.invoiceEmailSubject, QString());
    }

    void runSetupAgainAsksTheShell() {
        Studio studio;
        SettingsView view(studio.store);
        // The view only announces the request through a signal. The store spy below shows that
        // asking changes no data.
        QSignalSpy asked(&view, &SettingsView::setupRequested);
        QSignalSpy changes(&studio.store, &Store::changed);
        view.setupButton()->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(changes.size(), 0);
    }

    // The data folder and the size of the attached files, as measured when the screen is shown.
    void dataSection() {
        Studio studio;
        // The file is written before the view is first shown, so the first measurement finds its
        // 1500 bytes.
        writeFile(studio.store.filesFolder() + QStringLiteral("/A/one.pdf"), QByteArray(1500, 'x'));
        SettingsView view(studio.store);
        QVERIFY(Shots::findText(&view, studio.store.folder()));
        // Building the view measures nothing yet, so the label is empty until the screen is shown.
        QCOMPARE(view.storageLabel()->text(), QString());
        QSignalSpy measured(&view, &SettingsView::storageShown);
        view.show();
        // Measured off the window's thread: a loaded machine may take a while.
        QTRY_VERIFY_WITH_TIMEOUT(measured.size() >= 1, 20000);
        QCOMPARE(view.storageLabel()->text(), QStringLiteral("2 KB"));
        // Files added while the screen stays open show when it is next shown.
        writeFile(studio.store.filesFolder() + QStringLiteral("/A/two.pdf"), QByteArray(2500, 'x'));
        // Runs the event loop for a moment, so that an unwanted new measurement would have time to
        // change the label.
        QTest::qWait(50);
        QCOMPARE(view.storageLabel()->text(), QStringLiteral("2 KB"));
        view.hide();
        view.show();
        // The spy still holds the first answer, so the second showing is finished when the count
        // reaches two.
        QTRY_VERIFY_WITH_TIMEOUT(measured.size() >= 2, 20000);
        // 1500 and 2500 bytes make 4000 in all, shown as 4 KB.
        QCOMPARE(view.storageLabel()->text(), QStringLiteral("4 KB"));
        QVERIFY(Shots::findText(&view, QStringLiteral("Daily, last 30 days")));

        QSignalSpy restore(&studio.store, &Store::showRestoreChanged);
        qobject_cast<QAbstractButton*>(Shots::findText(&view, QStringLiteral("Restore…")))->click();
        QVERIFY(studio.store.showRestore());
    }

    void looks_data() { Shots::themeRows(); }
    void looks() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        // The address has two lines and the currency is AUD, so the picture includes a multi-line
        // field and the GST and BSB wording.
        Studio studio([](Database& db) {
            db.settings.businessName = QStringLiteral("Hollow Oak Studio");
            db.settings.address = QStringLiteral("4 Mill Lane\nBristol BS1 4QA");
            db.settings.currencyCode = QStringLiteral("AUD");
        });
        SettingsView view(studio.store);
        // The view takes its theme picker from outside, so the test has to supply one for the
        // picture.
        view.setThemePicker(new ThemePicker);
        QSignalSpy measured(&view, &SettingsView::storageShown);
        view.resize(960, 3100);
        view.show();
        VERIFY_EXPOSED(&view);
        // Measured off the thread: slow on a busy machine, or in already, while the window was
        // being exposed (a spy's wait() would then wait for a second answer that never comes).
        QTRY_VERIFY_WITH_TIMEOUT(!measured.isEmpty(), 20000);
        Shots::look(&view, QStringLiteral("settings") + suffix, dark, QStringLiteral("Settings"));
    }
};

TAMREL_TEST(SettingsViewTest)

} // namespace SettingsViewTestFile
#include "SettingsViewTest.moc"
