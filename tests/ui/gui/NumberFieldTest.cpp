#include "TestSupport.h"

#include "ui/gui/FormField.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/SheetButtons.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace NumberFieldTestFile {

class NumberFieldTest : public QObject {
    Q_OBJECT

    // A shown, focused field in its own window; as a sheet, with a confirm button that waits for
    // its numbers.
    struct Window {
        QWidget window;
        NumberField* field;
        QLineEdit* other;
        QPushButton* confirm = nullptr;
        explicit Window(bool sheet = false) {
            field = new NumberField(QStringLiteral("Rate"), QStringLiteral("0"), &window);
            other = new QLineEdit(&window);
            other->move(0, 40);
            if (sheet) {
                confirm = new QPushButton(QStringLiteral("Save"), &window);
                confirm->move(0, 80);
                SheetButtons::guardConfirm(&window, confirm);
            }
            window.show();
            window.activateWindow();
        }
        bool focusField() {
            field->setFocus();
            return QTest::qWaitFor([this] { return field->hasFocus(); }, busyMachineMs);
        }
        bool focusOther() {
            other->setFocus();
            return QTest::qWaitFor([this] { return !field->hasFocus(); }, busyMachineMs);
        }
    };

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Opening a document must not change it: the display rounds, the value stays.
    void showingNeverWritesTheValue() {
        Window w;
        QSignalSpy edits(w.field, &NumberField::valueEdited);
        w.field->setValue(1.23456);
        QCOMPARE(w.field->text(), QStringLiteral("1.2346"));
        QVERIFY(w.focusField());
        QTest::keyClick(w.field, Qt::Key_Return);
        QVERIFY(w.focusOther());
        QCOMPARE(w.field->text(), QStringLiteral("1.2346"));
        QCOMPARE(w.field->value(), 1.23456);
        QCOMPARE(edits.count(), 0);
    }

    void typingWritesTheValue_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("en_GB") << QStringLiteral("en_GB") << QStringLiteral("1,234.5") << 1234.5
                               << QStringLiteral("1,234.50");
        QTest::newRow("en_GB comma is grouping")
            << QStringLiteral("en_GB") << QStringLiteral("1,5") << 15.0 << QStringLiteral("15");
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("1.234,5") << 1234.5
                               << QStringLiteral("1.234,50");
        QTest::newRow("de_DE point is grouping")
            << QStringLiteral("de_DE") << QStringLiteral("12.5") << 125.0 << QStringLiteral("125");
        QTest::newRow("more digits than shown")
            << QStringLiteral("en_GB") << QStringLiteral("1.23456") << 1.23456 << QStringLiteral("1.2346");
    }
    void typingWritesTheValue() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shownAfter);
        QLocale::setDefault(QLocale(locale));
        Window w;
        w.field->setValue(7);
        QSignalSpy edits(w.field, &NumberField::valueEdited);
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, typed);
        QVERIFY(!edits.isEmpty());
        QCOMPARE(edits.last().at(0).toDouble(), value);
        QCOMPARE(w.field->value(), value);
        // While typing, the text is left as typed.
        QCOMPARE(w.field->text(), typed);
        QVERIFY(w.focusOther());
        QCOMPARE(w.field->text(), shownAfter);
        QCOMPARE(w.field->value(), value);
    }

    void clearingMeansZero() {
        Window w;
        w.field->setValue(42);
        QSignalSpy edits(w.field, &NumberField::valueEdited);
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.at(0).at(0).toDouble(), 0.0);
        QVERIFY(w.focusOther());
        QCOMPARE(w.field->text(), QStringLiteral("0"));
    }

    // A slip is never read as a number with the slip left out: the value stays. Left, the field
    // shows the value it holds; in a sheet, whose button waits for it, the text stays in sight,
    // marked, until it is put right.
    void unreadableTextKeepsTheValue_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("shownAfter");
        for (const bool sheet : {false, true}) {
            const char* where = sheet ? "sheet" : "page";
            QTest::addRow("%s, letters only", where) << QStringLiteral("abc") << sheet
                                                    << (sheet ? QStringLiteral("abc") : QStringLiteral("12.50"));
            QTest::addRow("%s, letter O for zero", where)
                << QStringLiteral("£1OO") << sheet << (sheet ? QStringLiteral("£1OO") : QStringLiteral("12.50"));
            QTest::addRow("%s, letters after", where)
                << QStringLiteral("12abc") << sheet << (sheet ? QStringLiteral("12abc") : QStringLiteral("12.50"));
        }
    }
    void unreadableTextKeepsTheValue() {
        QFETCH(QString, typed);
        QFETCH(bool, sheet);
        QFETCH(QString, shownAfter);
        Window w(sheet);
        w.field->setValue(12.5);
        QVERIFY(w.focusField());
        w.field->selectAll();
        QGuiApplication::clipboard()->setText(typed);
        QSignalSpy edits(w.field, &NumberField::valueEdited);
        QTest::keyClick(w.field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edits.count(), 0);
        QCOMPARE(w.field->value(), 12.5);
        QVERIFY(!w.field->isReadable());
        const QColor normal = w.other->palette().color(QPalette::Text);
        QVERIFY(w.field->palette().color(QPalette::Text) != normal);
        QTest::keyClick(w.field, Qt::Key_Return);
        QCOMPARE(w.field->text(), typed);
        if (sheet)
            QVERIFY(!w.confirm->isEnabled());
        QVERIFY(w.focusOther());
        QCOMPARE(w.field->text(), shownAfter);
        QCOMPARE(w.field->isReadable(), !sheet);
        QCOMPARE(w.field->value(), 12.5);
        QCOMPARE(edits.count(), 0);
        if (sheet)
            QVERIFY(!w.confirm->isEnabled());
        // Put right, it reads and looks as any other field again.
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, QStringLiteral("40"));
        QVERIFY(w.field->isReadable());
        QCOMPARE(w.field->value(), 40.0);
        QCOMPARE(w.field->palette().color(QPalette::Text), normal);
        if (sheet)
            QVERIFY(w.confirm->isEnabled());
    }

    // A context menu or another window taking the focus for a while doesn't leave the field: the
    // slip stays as typed, to be put right.
    void slipStaysWhileTheFocusIsAwayForAWhile_data() {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::newRow("context menu") << Qt::PopupFocusReason;
        QTest::newRow("another window") << Qt::ActiveWindowFocusReason;
    }
    void slipStaysWhileTheFocusIsAwayForAWhile() {
        QFETCH(Qt::FocusReason, reason);
        Window w;
        w.field->setValue(12.5);
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, QStringLiteral("12x"));
        QFocusEvent away(QEvent::FocusOut, reason);
        QApplication::sendEvent(w.field, &away);
        QCOMPARE(w.field->text(), QStringLiteral("12x"));
        QVERIFY(!w.field->isReadable());
        QCOMPARE(w.field->value(), 12.5);
    }

    // Typed a key at a time, a slip passes through a readable prefix ("£1" of "£1OO"): the value
    // goes back to the one before the edit, not the prefix, also after Tab (which shows it, or in
    // a sheet keeps the slip) and when the slip is typed again on a later visit.
    void typedSlipTakesBackItsPrefix_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("letter O for zero") << QStringLiteral("en_GB") << QStringLiteral("£1OO") << false;
        QTest::newRow("letters after") << QStringLiteral("en_GB") << QStringLiteral("12abc") << false;
        QTest::newRow("exponent") << QStringLiteral("en_GB") << QStringLiteral("1e2") << false;
        QTest::newRow("de_DE British way") << QStringLiteral("de_DE") << QStringLiteral("1,234.50") << false;
        QTest::newRow("sheet, letters after") << QStringLiteral("en_GB") << QStringLiteral("12abc") << true;
        QTest::newRow("sheet, de_DE British way") << QStringLiteral("de_DE") << QStringLiteral("1,234.50") << true;
    }
    void typedSlipTakesBackItsPrefix() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(bool, sheet);
        QLocale::setDefault(QLocale(locale));
        Window w(sheet);
        w.field->setValue(600);
        QSignalSpy edits(w.field, &NumberField::valueEdited);
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, typed);
        QVERIFY(!w.field->isReadable());
        QCOMPARE(w.field->value(), 600.0);
        // The prefix was written on the way, and taken back.
        QVERIFY(!edits.isEmpty());
        QCOMPARE(edits.last().at(0).toDouble(), 600.0);
        QTest::keyClick(w.field, Qt::Key_Tab);
        QVERIFY(QTest::qWaitFor([&w] { return !w.field->hasFocus(); }, busyMachineMs));
        QCOMPARE(w.field->text(), sheet ? typed : QStringLiteral("600"));
        QCOMPARE(w.field->isReadable(), !sheet);
        QCOMPARE(w.field->value(), 600.0);

        // Back in the field, mended to a number and then slipped again: the value before this
        // edit was the number the field was left holding, 600.
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, QStringLiteral("5"));
        QCOMPARE(w.field->value(), 5.0);
        QTest::keyClicks(w.field, QStringLiteral("x"));
        QCOMPARE(w.field->value(), 600.0);
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QCOMPARE(w.field->value(), 5.0);
        QVERIFY(w.focusOther());
        QCOMPARE(w.field->text(), QStringLiteral("5"));

        // A change from outside while a slip is shown is what the slip then leaves standing.
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, QStringLiteral("7x"));
        QCOMPARE(w.field->value(), 5.0);
        w.field->setValue(9); // an undo
        QTest::keyClicks(w.field, QStringLiteral("y"));
        QCOMPARE(w.field->value(), 9.0);
    }

    void outsideChangesWaitForTheTypist() {
        Window w;
        w.field->setValue(1);
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, QStringLiteral("5"));
        w.field->setValue(9); // e.g. an undo while the user types
        QCOMPARE(w.field->text(), QStringLiteral("5"));
        QVERIFY(w.focusOther());
        QCOMPARE(w.field->text(), QStringLiteral("9"));
        w.field->setValue(3.5);
        QCOMPARE(w.field->text(), QStringLiteral("3.50"));
    }

    // A value from outside while the field has focus (another window's edit, an undo) is the
    // new "before": letters typed afterwards leave it standing and write nothing back.
    void outsideValueWhileFocusedIsTheNewBefore_data() {
        QTest::addColumn<QString>("typedFirst");
        QTest::newRow("only focused") << QString();
        QTest::newRow("while typing") << QStringLiteral("5");
    }
    void outsideValueWhileFocusedIsTheNewBefore() {
        QFETCH(QString, typedFirst);
        Window w;
        w.field->setValue(1);
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, typedFirst);
        w.field->setValue(9);
        QSignalSpy edits(w.field, &NumberField::valueEdited);
        QTest::keyClicks(w.field, QStringLiteral("x"));
        QVERIFY(!w.field->isReadable());
        QCOMPARE(w.field->value(), 9.0);
        QVERIFY(w.focusOther());
        QCOMPARE(w.field->value(), 9.0);
        QCOMPARE(edits.count(), 0);
    }

    // A page that writes through gets its own edit back as a value from outside: that is no
    // new "before", so a slip still takes back the readable prefix.
    void echoOfTheEditKeepsTheStart() {
        Window w;
        connect(w.field, &NumberField::valueEdited, w.field, &NumberField::setValue);
        w.field->setValue(1);
        QVERIFY(w.focusField());
        w.field->selectAll();
        QTest::keyClicks(w.field, QStringLiteral("5x"));
        QVERIFY(!w.field->isReadable());
        QCOMPARE(w.field->value(), 1.0);
    }

    void formFieldHoldsANumberField() {
        std::unique_ptr<FormField> row(FormField::number(QStringLiteral("Hours"), QStringLiteral("0")));
        QVERIFY(row->numberField());
        QCOMPARE(row->numberField()->title(), QStringLiteral("Hours"));
        QCOMPARE(row->title(), QStringLiteral("Hours"));
        QCOMPARE(row->numberField()->placeholderText(), QStringLiteral("0"));
    }
};

TAMREL_TEST(NumberFieldTest)

} // namespace NumberFieldTestFile
#include "NumberFieldTest.moc"
