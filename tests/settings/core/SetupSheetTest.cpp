/*
 * Checks the set-up sheet of a new workspace: when it appears, what its fields and switch do to
 * the settings, and what its buttons store. SetupSheet::State is built from the settings and
 * remembers what they don't hold, such as a tax number put aside while the switch is off. It
 * writes through the store it is handed, so tests read results back from the store and count
 * changes and undo steps with traceAction. Texts and name checks need only a Settings value.
 * Whether the sheet is needed also depends on the command line and an environment variable, which
 * SetupVariable sets for one row at a time.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "settings/core/SetupSheetRules.h"
#include "settings/core/SetupSheetState.h"
#include "store/core/Store.h"

#include <QTest>

namespace SetupSheetTestFile {

// TAMREL_SETUP_SHEET as a row wants it, put back afterwards.
class SetupVariable {
public:
    // The old value is read in the initialiser, before the body overwrites it. A null string means
    // "not set", which is different from setting the variable to an empty text.
    explicit SetupVariable(const QString& value) : m_previous(qgetenv("TAMREL_SETUP_SHEET")) {
        if (value.isNull())
            qunsetenv("TAMREL_SETUP_SHEET");
        else
            qputenv("TAMREL_SETUP_SHEET", value.toUtf8());
    }
    // Runs on an early return too, so a failed comparison in one row doesn't leave its variable
    // behind for the next.
    ~SetupVariable() {
        if (m_previous.isNull())
            qunsetenv("TAMREL_SETUP_SHEET");
        else
            qputenv("TAMREL_SETUP_SHEET", m_previous);
    }

private:
    // Null when the variable wasn't set before, in which case it is removed again instead of being
    // set to nothing.
    QByteArray m_previous;
};

// A store whose settings and own team member are set by the test.
struct SetupStore {
    // The defaults describe someone not registered for tax: a rate of 0 and no number. Tests that
    // need a registered user pass a rate, a number or both.
    explicit SetupStore(const QString& currency = QStringLiteral("GBP"), double rate = 0,
                        const QString& number = {}) {
        store.update([&](Database& db) {
            db.team = {TeamMember::create(QStringLiteral("Ana Ruiz"), TeamRole::owner)};
            db.settings.meId = db.team.first().id;
            db.settings.currencyCode = currency;
            db.settings.defaultVAT = rate;
            db.settings.vatNumber = number;
        });
        // Closes the set-up as a step of its own, so that undoing what a test does comes back to
        // these settings.
        store.checkpoint();
    }
    // Asks the store on each call, so checks made after an update or an undo see the settings as
    // they are then.
    const Settings& settings() const { return store.db().settings; }
    // Declared before the store because the store is opened with its options; swapping the two
    // would read it before it is built.
    FreshDataDir dir;
    Store store{dir.options()};
};

// Table tests and single scenarios share the two helpers above; each scenario builds its own
// store, so no state passes from one to the next.
class SetupSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only a new, empty, unnamed workspace gets the sheet; quotes and tasks don't count as use.
    void isNeeded_data() {
        // `setup` is a keyword that isNeeded() turns into one change to an otherwise new database;
        // an empty one changes nothing. A null `variable` stands for an environment without it.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("needed");
        const QStringList none;
        const QStringList demo{QStringLiteral("--demo")};
        QTest::newRow("new workspace") << "" << QString() << none << true;
        QTest::newRow("one project") << "project" << QString() << none << false;
        QTest::newRow("one client") << "client" << QString() << none << false;
        QTest::newRow("one invoice") << "invoice" << QString() << none << false;
        QTest::newRow("a business name") << "name" << QString() << none << false;
        // Left by a crash during the set-up in an older version.
        QTest::newRow("a blank business name") << "blank" << QString() << none << true;
        // A name of spaces and tabs counts as no name, so it doesn't keep the sheet away.
        QTest::newRow("a white-space business name") << "spaces" << QString() << none << true;
        QTest::newRow("set-up done") << "done" << QString() << none << false;
        QTest::newRow("quotes only") << "quote" << QString() << none << true;
        QTest::newRow("tasks only") << "task" << QString() << none << true;
        // Either argument keeps the sheet away even from a new workspace, which would otherwise
        // get it.
        QTest::newRow("--demo") << "" << QString() << demo << false;
        QTest::newRow("--store-shot") << "" << QString() << QStringList{"--store-shot"} << false;
        // The value 1 forces the sheet and is looked at before the arguments and the setupDone
        // flag.
        QTest::newRow("variable 1 beats --demo") << ""
                                                 << "1" << demo << true;
        QTest::newRow("variable 1 beats set-up done") << "done"
                                                      << "1" << none << true;
        // "yes" has no effect of its own: --demo still wins here, and in the next row the new
        // workspace gets the sheet just as it would without the variable.
        QTest::newRow("variable yes does not beat --demo") << ""
                                                           << "yes" << demo << false;
        QTest::newRow("variable yes, new workspace") << ""
                                                     << "yes" << none << true;
    }
    void isNeeded() {
        QFETCH(QString, setup);
        QFETCH(QString, variable);
        QFETCH(QStringList, arguments);
        QFETCH(bool, needed);
        // A new Database already carries a default business name, so the row with no set-up also
        // shows that this name doesn't count as one the user gave.
        Database db;
        if (setup == u"project")
            db.projects = {Project::create(QStringLiteral("Website"))};
        if (setup == u"client")
            db.clients = {Client::create(QStringLiteral("Petalwick Flowers"))};
        if (setup == u"invoice")
            db.invoices = {Invoice::create()};
        if (setup == u"name")
            db.settings.businessName = QStringLiteral("Lumen Studio");
        if (setup == u"blank")
            db.settings.businessName = QString();
        if (setup == u"spaces")
            db.settings.businessName = QStringLiteral(" \t ");
        if (setup == u"done")
            db.settings.setupDone = true;
        if (setup == u"quote")
            db.quotes = {Quote::create()};
        if (setup == u"task")
            db.tasks = {TaskItem::create(QStringLiteral("Sketch"))};
        // Needs a name: an unnamed temporary would be destroyed at the end of this statement and
        // put the old value back before isNeeded() reads it.
        const SetupVariable forced(variable);
        // The program's name goes first, as in the argument list that Qt hands to an application.
        QCOMPARE(SetupSheet::isNeeded(db, QStringList{QStringLiteral("tamrel-studio")} + arguments), needed);
    }

    // Rates are percentages, looked up by currency code whatever its case. Codes that aren't
    // listed, and the empty one, fall back to 20.
    void usualRate_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("rate");
        QTest::newRow("GBP") << "GBP" << 20.0;
        QTest::newRow("EUR") << "EUR" << 20.0;
        QTest::newRow("AUD") << "AUD" << 10.0;
        QTest::newRow("NZD") << "NZD" << 15.0;
        QTest::newRow("ZAR") << "ZAR" << 15.0;
        QTest::newRow("CAD") << "CAD" << 5.0;
        QTest::newRow("CHF") << "CHF" << 8.1;
        QTest::newRow("SEK") << "SEK" << 25.0;
        QTest::newRow("DKK") << "DKK" << 25.0;
        // The 0 has to be given for USD itself, since an unlisted code would get 20.
        QTest::newRow("USD") << "USD" << 0.0;
        // Compared in upper case like the tax name: "usd" reads "Sales tax", so no 20 % either.
        QTest::newRow("usd") << "usd" << 0.0;
        QTest::newRow("nzd") << "nzd" << 15.0;
        QTest::newRow("JPY, not listed") << "JPY" << 20.0;
        QTest::newRow("empty") << "" << 20.0;
    }
    void usualRate() {
        QFETCH(QString, code);
        QFETCH(double, rate);
        QCOMPARE(SetupSheet::usualRate(code), rate);
    }

    // The switch and the currency picker, as sequences of what the user does:
    // "on", "off", "currency XXX", "rate N", "number TEXT".
    void registrationAndCurrency_data() {
        // The first three columns are the settings before the steps, the last three what must hold
        // after them.
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<double>("rateAfter");
        QTest::addColumn<QString>("numberAfter");
        using L = QStringList;
        // Switching on fills in the usual rate because the stored one is 0; with nothing put
        // aside, the number stays empty.
        QTest::newRow("GBP on: usual rate, nothing put aside yet")
            << "GBP" << 0.0 << "" << L{"on"} << true << 20.0 << "";
        QTest::newRow("USD on: no usual rate") << "USD" << 0.0 << "" << L{"on"} << true << 0.0 << "";
        // On sets the rate to 20 and the user types a number; off then clears both in the
        // settings.
        QTest::newRow("off clears number and rate")
            << "GBP" << 0.0 << "" << L{"on", "number GB 123", "off"} << false << 0.0 << "";
        // The number comes back from the State, not from the settings, where off had emptied it.
        QTest::newRow("on again brings the number back")
            << "GBP" << 0.0 << "" << L{"on", "number GB 123", "off", "on"} << true << 20.0 << "GB 123";
        // The number was in the settings before the State existed, so off has to pick it up from
        // there and not only from what was typed during the sheet.
        QTest::newRow("a stored number is put aside too")
            << "GBP" << 20.0 << "GB 999" << L{"off", "on"} << true << 20.0 << "GB 999";
        // Off puts "A" aside, then "B" is written while the switch is off. On finds the field
        // filled and leaves it, so "A" isn't put over it.
        QTest::newRow("on keeps a number typed meanwhile")
            << "GBP" << 0.0 << "" << L{"on", "number A", "off", "number B", "on"} << true << 20.0 << "B";
        QTest::newRow("NZD") << "GBP" << 20.0 << "" << L{"currency NZD"} << true << 15.0 << "";
        // The 15 came from choosing NZD and wasn't typed, so the next currency may replace it with
        // 8.1.
        QTest::newRow("NZD then CHF")
            << "GBP" << 20.0 << "" << L{"currency NZD", "currency CHF"} << true << 8.1 << "";
        // A rate the user typed is left alone by the currency picker, although the usual one for
        // SEK is 25.
        QTest::newRow("typed 12 then SEK keeps 12")
            << "GBP" << 20.0 << "" << L{"rate 12", "currency SEK"} << true << 12.0 << "";
        // Switching off and on ends the hold of the typed rate: 12 goes to 0, then to the usual
        // 20, and DKK can then replace that with 25.
        QTest::newRow("off, on, DKK after a typed rate")
            << "GBP" << 20.0 << "" << L{"rate 12", "off", "on", "currency DKK"} << true << 25.0 << "";
        // On fills in a rate only where there is none, so 7.5 isn't raised to the usual 20.
        QTest::newRow("on with 7.5 keeps 7.5") << "GBP" << 7.5 << "" << L{"on"} << true << 7.5 << "";
        // Unregistered users keep a rate of 0, otherwise picking a currency would start adding tax
        // to their invoices.
        QTest::newRow("not registered: the currency leaves the rate")
            << "GBP" << 0.0 << "" << L{"currency SEK"} << false << 0.0 << "";
        // A stored number is enough to count as registered even at a rate of 0, so choosing DKK
        // sets 25.
        QTest::newRow("registered by a number alone")
            << "GBP" << 0.0 << "GB 1" << L{"currency DKK"} << true << 25.0 << "GB 1";
    }
    // Plays the steps in order on one State, because what it remembers between them is the thing
    // under test. A step that isn't known fails the row, so a misspelt one can't pass unnoticed.
    void registrationAndCurrency() {
        QFETCH(QString, currency);
        QFETCH(double, rate);
        QFETCH(QString, number);
        QFETCH(QStringList, steps);
        QFETCH(bool, registered);
        QFETCH(double, rateAfter);
        QFETCH(QString, numberAfter);
        SetupStore setup(currency, rate, number);
        // Built after the settings are in place, as it takes its starting point from them.
        SetupSheet::State state(setup.settings());
        for (const QString& step : steps) {
            // Everything after the first space, so "number GB 123" gives "GB 123" with its inner
            // space kept. For "on" and "off" it is empty and not used.
            const QString value = step.section(QLatin1Char(' '), 1);
            if (step == u"on" || step == u"off")
                state.setRegistered(setup.store, step == u"on");
            else if (step.startsWith(u"currency "))
                state.chooseCurrency(setup.store, value);
            else if (step.startsWith(u"rate "))
                state.typeRate(setup.store, value.toDouble());
            else if (step.startsWith(u"number "))
                setup.store.update([&](Database& db) { db.settings.vatNumber = value; });
            else
                QFAIL(qPrintable(step));
        }
        QCOMPARE(state.registered(), registered);
        QCOMPARE(setup.settings().defaultVAT, rateAfter);
        QCOMPARE(setup.settings().vatNumber, numberAfter);
    }

    // Switching off is one change: one undo brings back the number and the rate together.
    void switchingOffIsOneStep() {
        // 17.5 is not the usual rate for GBP. Getting it back after the undo therefore shows that
        // the old value was restored, not that 20 was filled in afresh.
        SetupStore setup(QStringLiteral("GBP"), 17.5, QStringLiteral("GB 123"));
        SetupSheet::State state(setup.settings());
        QVERIFY(state.registered());
        const ActionTrace off = traceAction(setup.store, [&] { state.setRegistered(setup.store, false); });
        QCOMPARE(off.changes, 1);
        QCOMPARE(off.undoSteps, 1);
        QVERIFY(off.undoneWhole);
        setup.store.undo();
        QCOMPARE(setup.settings().vatNumber, QStringLiteral("GB 123"));
        QCOMPARE(setup.settings().defaultVAT, 17.5);
    }

    // A currency with its rate is one change; choosing the stored currency again writes nothing.
    void currencyIsOneStep() {
        // There is no tax number here; the rate of 20 alone makes the user registered, which is
        // why choosing AUD also changes the rate to 10.
        SetupStore setup(QStringLiteral("GBP"), 20);
        SetupSheet::State state(setup.settings());
        const ActionTrace chosen =
            traceAction(setup.store, [&] { state.chooseCurrency(setup.store, "AUD"); });
        QCOMPARE(chosen.changes, 1);
        QCOMPARE(chosen.undoSteps, 1);
        QVERIFY(chosen.undoneWhole);
        QCOMPARE(setup.settings().defaultVAT, 10.0);
        // AUD is now the stored currency and its rate is already 10, so nothing is left to write.
        const ActionTrace again = traceAction(setup.store, [&] { state.chooseCurrency(setup.store, "AUD"); });
        QCOMPARE(again.changes, 0);
    }

    // The tax name is the user's own: neither direction of the switch touches it.
    void theSwitchLeavesTheTaxName() {
        SetupStore setup(QStringLiteral("EUR"));
        // Set before the State is built, so the State starts from settings that already hold the
        // user's own tax name.
        setup.store.update([](Database& db) { db.settings.taxName = QStringLiteral("IVA"); });
        SetupSheet::State state(setup.settings());
        state.setRegistered(setup.store, true);
        state.setRegistered(setup.store, false);
        QCOMPARE(setup.settings().taxName, std::optional<QString>(QStringLiteral("IVA")));
    }

    // `name` is what is stored, `fieldText` what the name field shows for it, and `enabled`
    // whether the sheet can be finished with the start button.
    void startButton_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << ""
                               << "" << false;
        // The field shows the spaces as they are, but they don't make a name to start with.
        QTest::newRow("spaces") << "  "
                                << "  " << false;
        QTest::newRow("a tab") << "\t"
                               << "\t" << false;
        // The default name is shown as an empty field, as if nothing had been entered, and doesn't
        // enable the button.
        QTest::newRow("the new workspace's name") << "My Agency"
                                                  << "" << false;
        // Only the exact default is treated that way: with a leading space it counts as typed by
        // the user, is shown in full and may be used.
        QTest::newRow("the same with a leading space") << " My Agency"
                                                       << " My Agency" << true;
        QTest::newRow("a name") << "Lumen Studio"
                                << "Lumen Studio" << true;
    }
    void startButton() {
        QFETCH(QString, name);
        QFETCH(QString, fieldText);
        QFETCH(bool, enabled);
        Settings settings;
        settings.businessName = name;
        QCOMPARE(SetupSheet::businessNameText(settings), fieldText);
        QCOMPARE(SetupSheet::canStart(settings), enabled);
    }

    // Both buttons: a blank name is never stored, the set-up is marked done, in one change.
    void finish_data() {
        // `name` is in the settings when the button is pressed, `stored` is what must be there
        // afterwards.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << ""
                               << "My Agency";
        QTest::newRow("blank") << " \t "
                               << "My Agency";
        // The default name is accepted here, though canStart() refuses it. The name doesn't
        // change, so the one change that finish() counts is the setupDone flag.
        QTest::newRow("untouched") << "My Agency"
                                   << "My Agency";
        // A name with some text in it is kept exactly, leading space included; trimming only
        // serves to tell whether it is blank.
        QTest::newRow("a name, as typed") << " Lumen Studio"
                                          << " Lumen Studio";
    }
    void finish() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        SetupStore setup;
        setup.store.update([&](Database& db) { db.settings.businessName = name; });
        // The new name and the done flag must go into a single update, as two updates would count
        // as two changes.
        const ActionTrace trace = traceAction(setup.store, [&] { QVERIFY(SetupSheet::finish(setup.store)); });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QCOMPARE(setup.settings().businessName, stored);
        QCOMPARE(setup.settings().setupDone, std::optional<bool>(true));
    }

    // The user's own name is the member Settings.meId names, and no one else.
    void myName_data() {
        // `written` is both what setMyName() returns and whether the store may change.
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("written");
        QTest::newRow("meId names the member") << "member"
                                               << "Ana Ruiz" << true;
        QTest::newRow("no meId") << "none"
                                 << "" << false;
        QTest::newRow("meId names nobody") << "nobody"
                                           << "" << false;
    }
    void myName() {
        QFETCH(QString, me);
        QFETCH(QString, shown);
        QFETCH(bool, written);
        SetupStore setup;
        setup.store.update([&](Database& db) {
            // A second member is there in each row, so falling back to just anyone in the team, or
            // renaming everyone, would show.
            db.team.append(TeamMember::create(QStringLiteral("Ben Okafor")));
            if (me == u"none")
                db.settings.meId.reset();
            // An id that belongs to no one in the team: it is set, but the lookup finds nothing,
            // and the result must be the same as with no id.
            if (me == u"nobody")
                db.settings.meId = testId(99);
        });
        setup.store.checkpoint();
        QCOMPARE(SetupSheet::myName(setup.store.db()), shown);
        const ActionTrace trace = traceAction(
            setup.store, [&] { QCOMPARE(SetupSheet::setMyName(setup.store, "Ana R."), written); });
        QCOMPARE(trace.changes, written ? 1 : 0);
        // The owner was put in first by SetupStore and so stays at index 0. Without a match the
        // name must be left as it was, not written to some other member.
        QCOMPARE(setup.store.db().team[0].name,
                 written ? QStringLiteral("Ana R.") : QStringLiteral("Ana Ruiz"));
        QCOMPARE(setup.store.db().team[1].name, QStringLiteral("Ben Okafor"));
    }

    void texts_data() {
        // The label depends on the currency alone; the footer also depends on the switch, which is
        // passed in and not read from the settings.
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("footer");
        // With the switch on, the footer explains the tax name field and gives the name that a
        // blank field stands for.
        QTest::newRow("GBP on") << "GBP" << true << "Are you registered for VAT?"
                                << "The tax name is what invoices call sales tax. Leave it blank for the "
                                   "usual name (VAT for GBP).";
        // With the switch off, the footer says what staying off means. The tax is written "sales
        // tax" inside the sentence, in lower case.
        QTest::newRow("USD off") << "USD" << false << "Are you registered for sales tax?"
                                 << "Leave this off if you're not registered or not sure: your invoices "
                                    "won't add sales tax. If you register later, set the tax rate and number "
                                    "in Settings.";
        QTest::newRow("CAD off") << "CAD" << false << "Are you registered for GST/HST?"
                                 << "Leave this off if you're not registered or not sure: your invoices "
                                    "won't add GST/HST. If you register later, set the tax rate and number "
                                    "in Settings.";
        // The tax name is found whatever the case of the code, but the code is printed as stored:
        // "GST for nzd", not "NZD".
        QTest::newRow("code as stored") << "nzd" << true << "Are you registered for GST?"
                                        << "The tax name is what invoices call sales tax. Leave it blank for "
                                           "the usual name (GST for nzd).";
    }
    void texts() {
        QFETCH(QString, currency);
        QFETCH(bool, registered);
        QFETCH(QString, label);
        QFETCH(QString, footer);
        Settings settings;
        settings.currencyCode = currency;
        QCOMPARE(SetupSheet::registrationLabel(settings), label);
        QCOMPARE(SetupSheet::taxFooter(settings, registered), footer);
    }

    // Fixes the number of choices and the two ends of the list, so adding a currency or changing
    // the first or last one means changing this test too. A label is the code, an en dash and the
    // name; the loop prints the code of a currency whose name is missing.
    void currencyChoices() {
        const QList<SetupSheet::Currency> currencies = SetupSheet::currencies();
        QCOMPARE(currencies.size(), 11);
        QCOMPARE(SetupSheet::choiceLabel(currencies.first()), QStringLiteral("GBP \u2013 UK pound"));
        QCOMPARE(SetupSheet::choiceLabel(currencies.last()), QStringLiteral("ZAR \u2013 South African rand"));
        for (const SetupSheet::Currency& currency : currencies)
            QVERIFY2(!currency.name.isEmpty(), qPrintable(currency.code));
    }
};

TAMREL_TEST(SetupSheetTest)

} // namespace SetupSheetTestFile
#include "SetupSheetTest.moc"
