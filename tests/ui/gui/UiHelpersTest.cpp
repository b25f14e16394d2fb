#include "StandInOpener.h"
#include "TestSupport.h"

#include "store/core/Store.h"
#include "ui/gui/ModalFront.h"
#include "ui/gui/Ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <functional>
#include <memory>

namespace UiHelpersTestFile {

class UiHelpersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInOpener> m_opener;
    std::unique_ptr<FreshDataDir> m_dir;
    std::unique_ptr<Store> m_store;
    QStringList m_alertTexts;

    // Answers the next alert with `answer` once it is shown, noting its texts.
    void answerNextAlert(std::function<void(QMessageBox*)> answer) {
        // Must be queued before the call that opens the alert: that call returns only once the
        // alert is answered, so the timer has to fire inside the alert's own event loop.
        QTimer::singleShot(0, this, [this, answer] {
            TRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Main text at index 0, informative text at index 1; tests read them by position.
            m_alertTexts = {box->text(), box->informativeText()};
            // Looks at the labels inside the box as well, since a label left to detect its format
            // could render user text as markup.
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    QCOMPARE(label->textFormat(), Qt::PlainText);
            }
            answer(box);
        });
    }
    // Compares the whole button text. If no button matches, nothing is clicked and the alert stays
    // open.
    static void click(QMessageBox* box, const QString& title) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title)
                button->click();
        }
    }

private Q_SLOTS:
    // Qt Test calls this before every data row, so neither opened links nor alert texts carry over
    // from one row to the next.
    void init() {
        m_alertTexts.clear();
        m_opener = std::make_unique<StandInOpener>();
        m_dir = std::make_unique<FreshDataDir>();
        m_store = std::make_unique<Store>(m_dir->options());
    }
    // The store goes before the folder it was opened on.
    void cleanup() {
        m_store.reset();
        m_dir.reset();
        m_opener.reset();
    }

    void confirmAnswers_data() {
        QTest::addColumn<int>("how"); // 0 the button, 1 Cancel, 2 Escape
        QTest::addColumn<bool>("result");
        QTest::newRow("the button") << 0 << true;
        QTest::newRow("Cancel") << 1 << false;
        QTest::newRow("Escape") << 2 << false;
    }
    void confirmAnswers() {
        QFETCH(int, how);
        QFETCH(bool, result);
        answerNextAlert([how](QMessageBox* box) {
            if (how == 0)
                click(box, QStringLiteral("Void"));
            else if (how == 1)
                click(box, QStringLiteral("Cancel"));
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        // Markup in user text stays text.
        QCOMPARE(Ui::confirm(nullptr, QStringLiteral("Void <b>INV-0042</b>?"),
                             QStringLiteral("<i>Acme</i> & Co"), QStringLiteral("Void")),
                 result);
        // The list was emptied in init, so a match also proves that the alert came up, with its
        // tags unchanged.
        QCOMPARE(m_alertTexts,
                 QStringList({QStringLiteral("Void <b>INV-0042</b>?"), QStringLiteral("<i>Acme</i> & Co")}));
    }

    void webAndMailLinksOpenAtOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("bare host") << QStringLiteral(" example.com/brief ")
                                   << QStringLiteral("https://example.com/brief");
        QTest::newRow("http") << QStringLiteral("http://example.com") << QStringLiteral("http://example.com");
        QTest::newRow("mail") << QStringLiteral("mailto:anna@example.com")
                              << QStringLiteral("mailto:anna@example.com");
    }
    void webAndMailLinksOpenAtOnce() {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        Ui::openURLString(nullptr, *m_store, typed);
        TRY_COMPARE(m_opener->opened(), QStringList{opened});
        QVERIFY(m_alertTexts.isEmpty());
        QCOMPARE(m_store->lastError(), std::nullopt);
    }

    void otherLinksAskFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Open") << QStringLiteral("Open") << true;
        QTest::newRow("Cancel") << QStringLiteral("Cancel") << false;
    }
    void otherLinksAskFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, opened);
        answerNextAlert([answer](QMessageBox* box) { click(box, answer); });
        Ui::openURLString(nullptr, *m_store, QStringLiteral("file:///home/anna/run.sh"));
        // Two entries mean the question was asked; the list would still be empty otherwise.
        QCOMPARE(m_alertTexts.size(), 2);
        QVERIFY(m_alertTexts.at(1).contains(QStringLiteral("file:///home/anna/run.sh")));
        if (opened)
            TRY_COMPARE(m_opener->opened(), QStringList{"file:///home/anna/run.sh"});
        // After Cancel there is no event to wait for, so the test allows 50 ms for a wrong opening
        // to turn up. After Open the same wait would expose a second one.
        QTest::qWait(50);
        QCOMPARE(m_opener->opened().size(), opened ? 1 : 0);
    }

    // The first text is nothing but white space; the second has a space inside the host name.
    // Neither may reach the opener.
    void nothingToOpen() {
        Ui::openURLString(nullptr, *m_store, QStringLiteral(" \t "));
        Ui::openURLString(nullptr, *m_store, QStringLiteral("exa mple.com"));
        QTest::qWait(50);
        QVERIFY(m_opener->opened().isEmpty());
        QVERIFY(m_alertTexts.isEmpty());
    }

    // A word too long for a line is broken by force where it must be, and only there: every
    // character is kept, no break splits a letter made of two code points, and each piece fits.
    void forcedBreaksKeepEveryCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneWord"); // the whole text one run with nowhere to break
        QTest::newRow("one letter repeated") << QString(300, u'W') << true;
        QTest::newRow("letters of changing width") << QStringLiteral("iWmIlwMj").repeated(40) << true;
        QTest::newRow("a long name in a sentence")
            << QStringLiteral("Couldn't save ") + QString(160, u'M') + QStringLiteral(".pdf: no space left")
            << false;
        QTest::newRow("a path with one long folder")
            << QStringLiteral("/home/anna/") + QStringLiteral("Harbour_and_Finch_").repeated(12) +
                   QStringLiteral("/INV-0042.pdf")
            << false;
        // Each of these letters takes two UTF-16 units, so a break is right only at an even
        // position.
        QTest::newRow("letters beyond the basic plane") << QString::fromUcs4(U"𐌰𐌱𐌲𐌳").repeated(60) << true;
        // Here the pair is a plain e and a combining accent: 300 units, 150 letters, and a break
        // at 1 or 3 would part a letter from its accent.
        QTest::newRow("accented letters of two code points")
            << QStringLiteral("e\u0301").repeated(150) << true;
    }
    void forcedBreaksKeepEveryCharacter() {
        QFETCH(QString, text);
        QFETCH(bool, oneWord);
        const QFontMetrics metrics(QApplication::font());
        // Room for twelve capital Ws, so the row of 300 needs about 25 pieces.
        const int width = metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWWWW"));
        const QString out = Ui::breakableText(text, metrics, width);

        // Breaks are zero-width spaces, U+200B. None of the input texts contains one, so removing
        // them must give the input back. It is done on a copy because remove changes the string in
        // place and the marks are still needed below.
        QCOMPARE(QString(out).remove(QChar(0x200B)), text);
        QVERIFY(out.contains(QChar(0x200B)));
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
        // Position in the original text, in UTF-16 units. It does not advance on a break: for
        // "ab", a break, "c", it is 2 when the break is met, which is the place to look up in the
        // unbroken text.
        qsizetype at = 0;
        for (QChar c : out) {
            if (c != QChar(0x200B)) {
                ++at;
                continue;
            }
            letters.setPosition(at);
            // A break before the first letter or after the last would separate nothing.
            QVERIFY2(at > 0 && at < text.size() && letters.isAtBoundary(),
                     qPrintable(QStringLiteral("a break at %1").arg(at)));
        }
        // Only these rows can be measured piece by piece. The others also have ordinary places to
        // break, such as spaces, so the stretch between two forced breaks may rightly be wider
        // than a line.
        if (oneWord) {
            for (const QString& piece : out.split(QChar(0x200B)))
                QVERIFY2(metrics.horizontalAdvance(piece) <= width, qPrintable(piece));
        }
    }

    // An alert asked over a window stands over the topmost sheet open on it, an alert over that
    // sheet included; a sheet of another window, or one closed, changes nothing.
    void alertsStandOverTheTopmostSheet_data() {
        // Words in this column are looked for one by one, so "sheet alert" opens both. The second
        // column names a key of the windows map below.
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("over");
        QTest::newRow("no sheet") << QString() << QStringLiteral("window");
        QTest::newRow("a sheet") << QStringLiteral("sheet") << QStringLiteral("sheet");
        QTest::newRow("an alert over the sheet") << QStringLiteral("sheet alert") << QStringLiteral("alert");
        QTest::newRow("a sheet closed again") << QStringLiteral("sheet closed") << QStringLiteral("window");
        QTest::newRow("a sheet of another window") << QStringLiteral("other") << QStringLiteral("window");
    }
    void alertsStandOverTheTopmostSheet() {
        QFETCH(QString, open);
        QFETCH(QString, over);
        QWidget window;
        auto* field = new QLineEdit(&window);
        QWidget otherWindow;
        window.show();
        otherWindow.show();
        VERIFY_EXPOSED(&window);
        // open() returns at once, unlike exec(), so the sheet stays up while the test goes on. Its
        // parent owns it.
        const auto sheetOn = [](QWidget* parent) {
            auto* sheet = new QDialog(parent);
            sheet->setWindowModality(Qt::WindowModal);
            sheet->open();
            return sheet;
        };
        QMap<QString, QWidget*> windows{{QStringLiteral("window"), &window}};
        if (open.contains(u"sheet"))
            windows[QStringLiteral("sheet")] = sheetOn(&window);
        // The alert is a child of the sheet, so a row naming "alert" must name "sheet" too, or the
        // lookup would give a null parent.
        if (open.contains(u"alert")) {
            auto* alert = new QMessageBox(windows[QStringLiteral("sheet")]);
            alert->setWindowModality(Qt::WindowModal);
            alert->open();
            windows[QStringLiteral("alert")] = alert;
        }
        // Closing only hides the dialog; it remains a child of the window, so being a child is not
        // enough to count as an open sheet.
        if (open.contains(u"closed"))
            windows[QStringLiteral("sheet")]->close();
        // Left out of the map because the expected answer is still the first window.
        if (open == u"other")
            sheetOn(&otherWindow);

        // Without a sheet the result is the very widget passed in, not the window around it.
        QCOMPARE(ModalFront::over(field), over == u"window" ? field : windows[over]);
        // The program's alerts go there.
        QWidget* parent = nullptr;
        // Writing to the local by reference works because confirm returns only after this answer
        // has run.
        answerNextAlert([&parent](QMessageBox* box) {
            parent = box->parentWidget();
            click(box, QStringLiteral("Cancel"));
        });
        QVERIFY(!Ui::confirm(field, QStringLiteral("Delete it?"), QString(), QStringLiteral("Delete")));
        QCOMPARE(parent, over == u"window" ? field : windows[over]);
    }

    void autoFocusIsTakenBack() {
        QWidget page;
        auto* field = new QLineEdit(&page);
        Ui::clearsAutoFocus(&page);
        page.show();
        VERIFY_ACTIVE(&page);
        // The window gave the field the focus on showing; it is taken back shortly after.
        field->setFocus();
        // Checked before the event loop runs again, so the focus is still there to be taken back.
        QVERIFY(field->hasFocus());
        TRY_VERIFY(!field->hasFocus());
        // Focus the user gives later stays.
        field->setFocus();
        // Waits 120 ms to show that the focus is cleared once and not over and over.
        QTest::qWait(120);
        QVERIFY(field->hasFocus());
    }
};

TAMREL_TEST(UiHelpersTest)

} // namespace UiHelpersTestFile
#include "UiHelpersTest.moc"
