/*
 * Asks the question about a timer that ran long and checks the answer for each way a user may
 * reply. Because `ask` doesn't return until the question is answered, a script on a timer is
 * started first and does the typing and pressing from inside that wait. Each refused text brings a
 * new showing, so a row has as many steps as showings expected, and the script's notes are
 * compared once `ask` is back.
 */
#include "TestSupport.h"

#include "app/gui/LongTimerDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace LongTimerDialogTestFile {

// Answers each showing of the question: types the text (unless it is "-") and presses the
// button; notes what each showing held.
class QuestionScript : public QObject {
public:
    explicit QuestionScript(QStringList steps) : m_steps(std::move(steps)) {
        // Connecting by member pointer works without `Q_OBJECT`, so the class needs no moc. The
        // timer keeps firing while the question is open, because the modal dialog runs the event
        // loop.
        connect(&m_timer, &QTimer::timeout, this, &QuestionScript::poll);
        m_timer.start(10);
    }
    QStringList infos, fields, buttons;
    QList<bool> focused;

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box already answered is left alone until another takes its place, so one showing uses
        // up exactly one step.
        if (!box || !box->isVisible() || box == m_last || m_steps.isEmpty())
            return;
        auto* field = box->findChild<QLineEdit*>(QStringLiteral("hoursField"));
        if (!field)
            return;
        // Noted before the click, which may end this showing. The texts are read before anything
        // is typed, so they are what the dialog itself put there.
        m_last = box;
        focused << (box->focusWidget() == field);
        infos << box->informativeText();
        fields << field->text();
        // Holds the latest showing's buttons only, while the other notes gain one entry for each
        // showing.
        buttons.clear();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        const QStringList step = m_steps.takeFirst().split(QLatin1Char('|'));
        if (step[0] != QLatin1String("-"))
            field->setText(step[0]);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == step[1])
                button->click();
    }
    QStringList m_steps;
    QTimer m_timer;
    QPointer<QMessageBox> m_last; // null once the showing is gone
};

constexpr double ninePointFive = 9.5;
// 9:20:40 as hours, about 9.3444. The field shows only 9:20, which tells an untouched answer from
// a retyped one.
const double nineTwentyForty = 9 + 20.0 / 60 + 40.0 / 3600;

class LongTimerDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data() {
        QTest::addColumn<double>("ran");
        QTest::addColumn<QStringList>("steps"); // "typed|button", "-" leaves the field as it is
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("hours");
        const int log = int(LongTimerAnswer::Kind::log);
        QTest::newRow("untouched 9:30") << ninePointFive << QStringList{"-|Log Time"} << log << 9.5;
        QTest::newRow("typed 8:00") << ninePointFive << QStringList{"8:00|Log Time"} << log << 8.0;
        QTest::newRow("refused, then kept running")
            << ninePointFive << QStringList{"10:00|Log Time", "-|Keep Running"}
            << int(LongTimerAnswer::Kind::keepRunning) << 0.0;
        // "abc" is no time and is refused; "7,5" is taken as a decimal with a comma, 7.5 hours.
        QTest::newRow("refused, then corrected")
            << ninePointFive << QStringList{"abc|Log Time", "7,5|Log Time"} << log << 7.5;
        QTest::newRow("don't log") << ninePointFive << QStringList{"-|Don't Log It"}
                                   << int(LongTimerAnswer::Kind::discard) << 0.0;
        QTest::newRow("untouched keeps the seconds")
            << nineTwentyForty << QStringList{"-|Log Time"} << log << nineTwentyForty;
        // The added space makes the text differ from what was offered, so it counts as typed: the
        // answer is 9:20 exactly, about 9.3333, and the 40 seconds are dropped.
        QTest::newRow("retyped with a space")
            << nineTwentyForty << QStringList{"9:20 |Log Time"} << log << 9 + 20.0 / 60;
    }
    void answers() {
        QFETCH(double, ran);
        QFETCH(QStringList, steps);
        QFETCH(int, kind);
        QFETCH(double, hours);
        const int showings = int(steps.size());
        QuestionScript script(steps);
        LongTimerDialog dialog(nullptr);
        const LongTimerAnswer answer =
            dialog.ask(QDateTime(QDate(2026, 3, 4), QTime(8, 0), Qt::LocalTime), ran, QStringLiteral("Site"));
        QCOMPARE(int(answer.kind), kind);
        QCOMPARE(answer.hours, hours);
        // Fewer showings would mean a text was accepted that should be refused, or the reverse if
        // there were more.
        QCOMPARE(script.infos.size(), showings);
        QVERIFY(!script.focused.contains(false)); // the user can type at once
        QCOMPARE(script.buttons, QStringList({"Log Time", "Keep Running", "Don't Log It"}));
        QCOMPARE(script.infos[0],
                 QStringLiteral("It's been on since 4 Mar 2026, 08:00. If you left it on by mistake, "
                                "change the time below to what you worked."));
        QCOMPARE(script.fields[0], ran == ninePointFive ? QStringLiteral("9:30") : QStringLiteral("9:20"));
        if (showings > 1) {
            // The refused text stays in the field under the instruction.
            QCOMPARE(script.infos[1],
                     QStringLiteral("Type the time as hours and minutes, such as 7:30, up to the "
                                    "9:30 the timer ran for."));
            // The part before the bar is what was typed: for "10:00|Log Time" the second showing
            // must open with "10:00".
            QCOMPARE(script.fields[1], steps[0].section(QLatin1Char('|'), 0, 0));
        }
    }
};

TAMREL_TEST(LongTimerDialogTest)

} // namespace LongTimerDialogTestFile
#include "LongTimerDialogTest.moc"
