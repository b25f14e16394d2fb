/*
 * Works the first-run sheet as a user does, by typing, clicking, pasting and closing, and checks
 * what reaches the store. A test builds a NewWorkspace, then a sheet on its store, so the sheet is
 * destroyed before the store it uses. Edits are expected in the store as soon as they are made,
 * with no save step, which is why settings are read right after a key press. The ways of closing
 * differ only in whether they mark the set-up done. The last test takes pictures of the sheet in
 * the theme of its row.
 */
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "settings/core/SetupSheetRules.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "settings/gui/LogoRow.h"
#include "store/core/Store.h"
#include "ui/gui/FormField.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/Stepper.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

namespace FirstRunSetupSheetTestFile {

// A new workspace as the store starts it: one owner named by Settings.meId, nothing else.
struct NewWorkspace {
    // The store member already exists when this body runs. The team comes first because meId is
    // taken from its first member. The business name isn't set, so the "My Agency" that the tests
    // expect is the store's own default.
    NewWorkspace() {
        store.update([](Database& db) {
            db.team = {TeamMember::create(QStringLiteral("Ana Ruiz"), TeamRole::owner)};
            db.settings.meId = db.team.first().id;
        });
        store.checkpoint();
    }
    const Settings& settings() const { return store.db().settings; }
    // Declared before store, whose options come from it; it is also destroyed after the store, so
    // the directory outlives its user.
    FreshDataDir dir;
    Store store{dir.options()};
};

// Picks a currency as the user does: the picker's choice for the code.
void pickCurrency(FirstRunSetupSheet& sheet, const QString& code) {
    // The entries read like "GBP – UK pound". Searching for the code with its dash keeps the match
    // to the code and away from an entry that merely begins with the same letters.
    const int index =
        sheet.currencyPicker()->findText(code + QStringLiteral(" \u2013 "), Qt::MatchStartsWith);
    // On failure this leaves only the helper: the test is marked as failed, but its caller carries
    // on with the next line.
    QVERIFY(index >= 0);
    sheet.currencyPicker()->setCurrentIndex(index);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so the
    // signal is sent by hand after the index is set.
    Q_EMIT sheet.currencyPicker()->activated(index);
}

QByteArray logoPng() {
    QImage image(120, 60, QImage::Format_ARGB32);
    image.fill(QColor(0x06, 0x82, 0xE2));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to take it from. The bytes land in
    // png, which has to outlive buffer.
    image.save(&buffer, "PNG");
    return png;
}

// Shows the sheet as the active window, so typing goes where a user's would.
void showActive(FirstRunSetupSheet& sheet) {
    sheet.show();
    sheet.activateWindow();
    VERIFY_ACTIVE(&sheet);
}

// Replaces a field's text by typing, as a user does.
void retype(QLineEdit* field, const QString& text) {
    // Delete is a key press of its own, so the field passes through empty before the new text.
    // Typing 12 over 20 gives an empty field, then 1, then 12, and the sheet has to cope with each
    // step. With an empty text the field is simply left cleared.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

class FirstRunSetupSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the themes are in place before a sheet is built.
    void initTestCase() { Themes::install(); }

    // A new workspace opens on an empty business name, with the start button off until one is given.
    void whatANewUserSees() {
        NewWorkspace workspace;
        FirstRunSetupSheet sheet(workspace.store);
        sheet.show();
        QCOMPARE(sheet.heading()->text(), QStringLiteral("Welcome to Tamrel Studio"));
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
        QCOMPARE(sheet.size(), QSize(720, 720));
        QVERIFY(Shots::findText(&sheet,
                                QStringLiteral("A few details for your invoices and quotes. You can change "
                                               "any of them later in Settings.")));
        // The store holds a default name, but the sheet shows it as no name, so the user meets the
        // placeholder and not a name to delete.
        QCOMPARE(sheet.businessNameField()->text(), QString());
        QCOMPARE(sheet.businessNameField()->placeholderText(), QStringLiteral("e.g. Lumen & Lark Studio"));
        QCOMPARE(sheet.myNameField()->text(), QStringLiteral("Ana Ruiz"));
        QCOMPARE(sheet.emailField()->placeholderText(), QStringLiteral("Where clients reply to"));
        QCOMPARE(sheet.currencyPicker()->currentText(), QStringLiteral("GBP \u2013 UK pound"));
        QCOMPARE(sheet.registeredSwitch()->text(), QStringLiteral("Are you registered for VAT?"));
        QVERIFY(!sheet.registeredSwitch()->isChecked());
        // isVisibleTo asks whether the field would show whenever the sheet does, so a field that
        // is merely scrolled out of view still counts as visible.
        QVERIFY(!sheet.rateField()->isVisibleTo(&sheet));
        QCOMPARE(sheet.termsStepper()->text(), QStringLiteral("Payment terms: 14 days"));
        QVERIFY(!sheet.logoRow()->removeButton()->isVisibleTo(&sheet));

        QCOMPARE(sheet.startButton()->text(), QStringLiteral("Start using Tamrel Studio"));
        // Being the default button is what ties Return to it, so the check at the end of this test
        // depends on it being both default and off.
        QVERIFY(sheet.startButton()->isDefault());
        QVERIFY(!sheet.startButton()->isEnabled());
        QCOMPARE(sheet.laterButton()->text(), QStringLiteral("Set up later"));
        QVERIFY(sheet.laterButton()->isEnabled());
        // Return with the start button off does not close the sheet.
        QTest::keyClick(&sheet, Qt::Key_Return);
        QVERIFY(sheet.isVisible());
    }

    // The name field writes as typed, but a blank name is stored as the new workspace's own; the
    // default name typed again still counts as no name.
    void businessNameAndStartButton_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("blank") << "  "
                               << "My Agency" << false;
        QTest::newRow("My Agency") << "My Agency"
                                   << "My Agency" << false;
        // The name is compared with the default as typed, without trimming: one leading space
        // makes it a different name, so the button comes on and the space is stored too.
        QTest::newRow("with a leading space") << " My Agency"
                                              << " My Agency" << true;
        QTest::newRow("a name") << "Lumen Studio"
                                << "Lumen Studio" << true;
    }
    void businessNameAndStartButton() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, enabled);
        NewWorkspace workspace;
        FirstRunSetupSheet sheet(workspace.store);
        showActive(sheet);
        retype(sheet.businessNameField(), typed);
        QCOMPARE(workspace.settings().businessName, stored);
        // The field keeps what was typed even where the store keeps something else: two spaces
        // stay two spaces here while the store holds "My Agency".
        QCOMPARE(sheet.businessNameField()->text(), typed);
        QCOMPARE(sheet.startButton()->isEnabled(), enabled);
    }

    // "Set up later" with a blank name keeps the default name, marks the set-up done and closes.
    void setUpLater() {
        NewWorkspace workspace;
        FirstRunSetupSheet sheet(workspace.store);
        showActive(sheet);
        retype(sheet.businessNameField(), QStringLiteral(" "));
        QCOMPARE(workspace.settings().businessName, QStringLiteral("My Agency")); // never stored blank
        QTest::mouseClick(sheet.laterButton(), Qt::LeftButton);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(workspace.settings().businessName, QStringLiteral("My Agency"));
        // setupDone is an optional: empty until a way out marks it, so the check is for a value
        // that is set and true.
        QCOMPARE(workspace.settings().setupDone, std::optional<bool>(true));
    }

    // Closed without a button (Escape, quitting): nothing is marked, so the sheet comes back.
    // Every way out leaves a sound workspace. Escape and the window's close button are "Set up
    // later"; quitting keeps what was typed and leaves the set-up to do, but never over a blank
    // name, so the sheet comes back at the next launch.
    void closedWithoutAButton_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("neededNextTime");
        // Both ways are expected to end alike, so they share their rows; the way is put into the
        // row name to keep the names distinct.
        for (const char* way : {"Escape", "close button"}) {
            QTest::addRow("%s, name typed and deleted", way) << way << "" << "My Agency" << true << false;
            QTest::addRow("%s, a space", way) << way << " " << "My Agency" << true << false;
            QTest::addRow("%s, a name", way) << way << "Lumen Studio" << "Lumen Studio" << true << false;
        }
        QTest::newRow("quit, name typed and deleted") << "quit" << "" << "My Agency" << false << true;
        QTest::newRow("quit, spaces") << "quit" << "  " << "My Agency" << false << true;
        // The mark alone doesn't decide whether the sheet returns. Here it is left unset, yet a
        // real name has been stored, so the sheet isn't needed; in the two rows above the name is
        // still the default and it is.
        QTest::newRow("quit, a name") << "quit" << "Lumen Studio" << "Lumen Studio" << false << false;
    }
    void closedWithoutAButton() {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, done);
        QFETCH(bool, neededNextTime);
        NewWorkspace workspace;
        FirstRunSetupSheet sheet(workspace.store);
        showActive(sheet);
        // The x is a real edit, so the Backspace has to bring the default name back into the
        // store. A field that was never touched would pass without testing that.
        retype(sheet.businessNameField(), QStringLiteral("x"));
        QTest::keyClick(sheet.businessNameField(), Qt::Key_Backspace);
        // Never blank in the workspace, even for a moment: a crash now must not keep it.
        QCOMPARE(workspace.settings().businessName, QStringLiteral("My Agency"));
        QCOMPARE(sheet.businessNameField()->text(), QString());
        // The field is empty at this point, so the typed text becomes its whole content; for the
        // empty text no key is sent.
        QTest::keyClicks(sheet.businessNameField(), typed);
        QCOMPARE(workspace.settings().businessName,
                 typed.trimmed().isEmpty() ? QStringLiteral("My Agency") : typed);
        // Escape and the close button are expected to set the mark, while a bare reject() must
        // not. The sheet therefore has to tell them apart before reject() runs: marking the set-up
        // inside reject() would break the quit rows.
        if (way == u"Escape")
            QTest::keyClick(sheet.businessNameField(), Qt::Key_Escape);
        else if (way == u"close button")
            QVERIFY(sheet.windowHandle()->close()); // as the window system asks
        else
            sheet.reject(); // what quitting does to an open sheet
        QVERIFY(!sheet.isVisible());
        QCOMPARE(workspace.settings().businessName, stored);
        // When not done, the expected value is an empty optional and not false: quitting leaves
        // the mark as it was.
        QCOMPARE(workspace.settings().setupDone, done ? std::optional(true) : std::optional<bool>());
        QCOMPARE(SetupSheet::isNeeded(workspace.store.db(), {}), neededNextTime);
    }

    // Two lines pasted into a one-line field are stored as one: each break a single space.
    void pastedLineBreaks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("business name, LF") << "Business name" << "Design agency\nSecond line"
                                           << "Design agency Second line";
        // CR LF is one break and gives one space; replacing each character separately would give
        // two.
        QTest::newRow("business name, CR LF") << "Business name" << "Design agency\r\nSecond line"
                                              << "Design agency Second line";
        // The space made from the last break is kept in both the field and the store, so nothing
        // trims the address on the way.
        QTest::newRow("email, trailing break") << "Email" << "ana@lumen.test\n"
                                               << "ana@lumen.test ";
        QTest::newRow("your name, paragraph separator")
            << "Your name" << QStringLiteral("Ana\u2029Ruiz") << "Ana Ruiz";
    }
    void pastedLineBreaks() {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        NewWorkspace workspace;
        FirstRunSetupSheet sheet(workspace.store);
        showActive(sheet);
        // The lookup of the saved value further down uses the same labels in the same order; a new
        // field needs a branch in both, or it falls through to the member's name.
        QLineEdit* edit = field == u"Business name" ? sheet.businessNameField()
                          : field == u"Email"       ? sheet.emailField()
                                                    : sheet.myNameField();
        edit->setFocus();
        edit->selectAll();
        // The text goes through the clipboard and the paste key because setText on the field would
        // bypass the paste handling being tested.
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), stored);
        const Database& db = workspace.store.db();
        // The user's name is kept on the team member and not in the settings. first() is that
        // member because the workspace has only one.
        const QString saved = field == u"Business name" ? db.settings.businessName
                              : field == u"Email"       ? db.settings.email
                                                        : db.team.first().name;
        QCOMPARE(saved, stored);
    }

    // Without Settings.meId the name field stays empty and typing into it renames no one.
    void noOwnMember() {
        NewWorkspace workspace;
        // Cleared before the sheet is built, so the sheet opens without knowing which member is
        // the user, although the team still has one.
        workspace.store.update([](Database& db) { db.settings.meId.reset(); });
        FirstRunSetupSheet sheet(workspace.store);
        showActive(sheet);
        QCOMPARE(sheet.myNameField()->text(), QString());
        QTest::keyClicks(sheet.myNameField(), QStringLiteral("Ben"));
        QCOMPARE(workspace.store.db().team.first().name, QStringLiteral("Ana Ruiz"));
    }

    // The bank-branch row and the account-number prompt follow the currency.
    void branchRow_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("accountPrompt");
        QTest::newRow("AUD") << "AUD" << true << "BSB"
                             << "e.g. 062-000"
                             << "e.g. 12345678";
        // The row is hidden for NZD, so its label and prompt are left blank here and branchRow()
        // doesn't compare them.
        QTest::newRow("NZD") << "NZD" << false << ""
                             << ""
                             << "e.g. 12-3456-0123456-00";
        QTest::newRow("GBP") << "GBP" << true << "Sort code"
                             << "e.g. 12-34-56"
                             << "";
        // USD is expected to get the same title and prompts as GBP.
        QTest::newRow("USD") << "USD" << true << "Sort code"
                             << "e.g. 12-34-56"
                             << "";
    }
    void branchRow() {
        QFETCH(QString, currency);
        QFETCH(bool, shown);
        QFETCH(QString, label);
        QFETCH(QString, prompt);
        QFETCH(QString, accountPrompt);
        NewWorkspace workspace;
        FirstRunSetupSheet sheet(workspace.store);
        sheet.show();
        // A new workspace starts on GBP, so picking GBP straight away would change nothing. Going
        // by way of NZD, which hides the row, makes the GBP, AUD and USD rows bring it back.
        pickCurrency(sheet, QStringLiteral("NZD")); // from another currency, so the row follows
        pickCurrency(sheet, currency);
        QCOMPARE(workspace.settings().currencyCode, currency);
        QCOMPARE(sheet.branchField()->isVisibleTo(&sheet), shown);
        if (shown) {
            QCOMPARE(sheet.branchRow()->title(), label);
            QCOMPARE(sheet.branchField()->placeholderText(), prompt);
        }
        // Checked for hidden rows too, since the account number has a field of its own that
        // doesn't depend on the branch row.
        QCOMPARE(sheet.accountNumberField()->placeholderText(), accountPrompt);
    }

    // The switch shows the tax rows with the usual rate, and the footer follows it; off and on
    // again brings the number back.
    void registrationSwitch() {
        NewWorkspace workspace;
        FirstRunSetupSheet sheet(workspace.store);
        showActive(sheet);
        QCOMPARE(sheet.taxFooterText(),
                 QStringLiteral("Leave this off if you're not registered or not sure: your "
                                "invoices won't add VAT. If you register later, set the tax "
                                "rate and number in Settings."));
        sheet.registeredSwitch()->click();
        QVERIFY(sheet.registeredSwitch()->isChecked());
        QVERIFY(sheet.rateField()->isVisibleTo(&sheet));
        // The store held no rate, so switching on fills in the usual one for GBP.
        QCOMPARE(sheet.rateField()->text(), QStringLiteral("20"));
        QCOMPARE(sheet.taxNameField()->placeholderText(), QStringLiteral("VAT"));
        QCOMPARE(sheet.taxNumberRow()->title(), QStringLiteral("VAT number"));
        QCOMPARE(sheet.taxNumberField()->placeholderText(), QStringLiteral("Printed on your invoices"));
        QCOMPARE(sheet.taxFooterText(),
                 QStringLiteral("The tax name is what invoices call sales tax. Leave it "
                                "blank for the usual name (VAT for GBP)."));
        QTest::keyClicks(sheet.taxNumberField(), QStringLiteral("GB 123"));

        // Switching off clears the number and the rate in the store, so invoices carry no tax,
        // while the sheet holds on to the typed number. That is how the next click can put "GB
        // 123" back into both the field and the store.
        sheet.registeredSwitch()->click();
        QVERIFY(!sheet.taxNumberField()->isVisibleTo(&sheet));
        QCOMPARE(workspace.settings().vatNumber, QString());
        QCOMPARE(workspace.settings().defaultVAT, 0.0);
        sheet.registeredSwitch()->click();
        QCOMPARE(sheet.taxNumberField()->text(), QStringLiteral("GB 123"));
        QCOMPARE(workspace.settings().vatNumber, QStringLiteral("GB 123"));

        // A typed rate survives a change of currency; the labels follow the currency.
        retype(sheet.rateField(), QStringLiteral("12"));
        pickCurrency(sheet, QStringLiteral("USD"));
        // Compared as a number: the text 12 is stored as 12.0, and the move from GBP to USD must
        // not put another usual rate in its place.
        QCOMPARE(workspace.settings().defaultVAT, 12.0);
        QCOMPARE(sheet.registeredSwitch()->text(), QStringLiteral("Are you registered for sales tax?"));
        QCOMPARE(sheet.taxNumberRow()->title(), QStringLiteral("Sales tax number"));
    }

    // The payment-terms stepper stops at 0 and at 120.
    void paymentTermsStopAtTheirBounds_data() {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("up");
        QTest::addColumn<qint64>("after");
        // The casts matter: Qt Test wants a value of exactly the column's type, and a plain 1
        // would be an int.
        QTest::newRow("down from 1") << qint64(1) << false << qint64(0);
        QTest::newRow("down from 0") << qint64(0) << false << qint64(0);
        QTest::newRow("up from 120") << qint64(120) << true << qint64(120);
        QTest::newRow("up from 14") << qint64(14) << true << qint64(15);
    }
    void paymentTermsStopAtTheirBounds() {
        QFETCH(qint64, days);
        QFETCH(bool, up);
        QFETCH(qint64, after);
        NewWorkspace workspace;
        // Set before the sheet is built, so the stepper opens at the row's number of days.
        workspace.store.update([&](Database& db) { db.settings.paymentTermsDays = days; });
        FirstRunSetupSheet sheet(workspace.store);
        sheet.show();
        QAbstractButton* button = up ? sheet.termsStepper()->upButton() : sheet.termsStepper()->downButton();
        // A button is on exactly when pressing it would change something: down from 1 gives 0, so
        // it is on; down from 0 stays 0, so it is off.
        QCOMPARE(button->isEnabled(), days != after);
        // On a disabled button click() does nothing, so at a bound the stored value has to come
        // out unchanged.
        button->click();
        QCOMPARE(workspace.settings().paymentTermsDays, after);
        QCOMPARE(sheet.termsStepper()->text(), QStringLiteral("Payment terms: %1 days").arg(after));
    }

    // Opening the sheet and closing it changes nothing but the set-up mark.
    void openAndStartChangesOnlyTheMark() {
        NewWorkspace workspace;
        workspace.store.update([](Database& db) {
            db.settings.businessName = QStringLiteral("Lumen Studio");
            // Neither 0 nor the usual 20, so a sheet that wrote a rate of its own on opening would
            // be caught by the comparison at the end.
            db.settings.defaultVAT = 7.5;
            db.settings.currencyCode = QStringLiteral("CHF");
        });
        // A copy, not a reference: what the sheet writes to the store later doesn't reach it, and
        // the mark is the one difference allowed.
        Database expected = workspace.store.db();
        expected.settings.setupDone = true;
        FirstRunSetupSheet sheet(workspace.store);
        sheet.show();
        // The switch has no stored value in this set-up; it comes on because the rate isn't 0.
        QVERIFY(sheet.registeredSwitch()->isChecked());
        // Decimals are shown only where there are some: 7.5 reads 7.50 while 20 reads 20. The
        // reformatted text must not count as an edit.
        QCOMPARE(sheet.rateField()->text(), QStringLiteral("7.50"));
        // Return reaches the start button this time because a real business name is stored, so the
        // button is on.
        QTest::keyClick(&sheet, Qt::Key_Return);
        QVERIFY(!sheet.isVisible());
        // The whole database is compared, so a stray write to a member or to any setting fails
        // here, not just one to the three values set above.
        QVERIFY(workspace.store.db() == expected);
    }

    void looks_data() { Shots::themeRows(); }
    void looks() {
        QFETCH(bool, dark);
        // The theme is applied before the sheet is built, and the suffix it returns goes into the
        // picture names.
        const QString suffix = Shots::applyTheme(dark);
        NewWorkspace workspace;
        workspace.store.update([](Database& db) {
            db.settings.businessName = QStringLiteral("Lumen Studio");
            db.settings.address = QStringLiteral("12 Harbour Street\nLeith EH6 6QW");
            db.settings.currencyCode = QStringLiteral("AUD");
            // A stored logo is what makes the remove button appear, which is checked below; a new
            // workspace has it hidden.
            db.settings.logo = logoPng();
        });
        FirstRunSetupSheet sheet(workspace.store);
        sheet.show();
        VERIFY_EXPOSED(&sheet);
        QVERIFY(sheet.logoRow()->removeButton()->isVisible());
        Shots::look(&sheet, QStringLiteral("setup-sheet") + suffix, dark,
                    QStringLiteral("Welcome to Tamrel Studio"));
        sheet.registeredSwitch()->click();
        QTest::qWait(50); // the rows shown take their room once the layouts have run
        Shots::look(&sheet, QStringLiteral("setup-sheet-registered") + suffix, dark,
                    QStringLiteral("Welcome to Tamrel Studio"));
        auto* form = sheet.findChild<QScrollArea*>();
        // The maximum is read after the wait above, when the tax rows have taken their room; read
        // earlier it could fall short of the real end of the form. The switch stays on for this
        // picture.
        form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
        Shots::look(&sheet, QStringLiteral("setup-sheet-getting-paid") + suffix, dark,
                    QStringLiteral("Welcome to Tamrel Studio"));
        // The theme belongs to the whole application and not to this sheet, so the light one is
        // put back for whatever runs next.
        Shots::applyTheme(false);
    }
};

TAMREL_TEST(FirstRunSetupSheetTest)

} // namespace FirstRunSetupSheetTestFile
#include "FirstRunSetupSheetTest.moc"
