/*
 * Checks what the logo widget shows for a name and some image bytes. A table of names goes
 * straight through the function that makes the initials, while the other tests grab the drawn
 * widget and compare its pixels or size.
 */
#include "TestSupport.h"

#include "ui/gui/LogoView.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace LogoViewTestFile {

class LogoViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // Only the first two words count, and their first letters are made capitals.
        QTest::newRow("two of three words") << QStringLiteral("maple leaf studio") << QStringLiteral("ML");
        QTest::newRow("one word between spaces") << QStringLiteral("  acme  ") << QStringLiteral("A");
        QTest::newRow("runs of spaces") << QStringLiteral("north   star") << QStringLiteral("NS");
        QTest::newRow("empty") << QString() << QStringLiteral("?");
        QTest::newRow("only spaces") << QStringLiteral("  ") << QStringLiteral("?");
        QTest::newRow("digit kept") << QStringLiteral("3 little pigs") << QStringLiteral("3L");
        // The tab doesn't end a word, so the words are "a\tb" and "c"; splitting at the tab would
        // give "AB".
        QTest::newRow("only the space separates") << QStringLiteral("a\tb c") << QStringLiteral("AC");
        // The e and its combining accent are two code units, and taking just the first would lose
        // the accent.
        QTest::newRow("accent as one character")
            << QStringLiteral("e\u0301cole d'art") << QStringLiteral("E\u0301D");
        // The emoji is a surrogate pair, so taking one code unit would leave half a character.
        QTest::newRow("emoji as one character")
            << QStringLiteral("\U0001F600 studio") << QStringLiteral("\U0001F600S");
        // A word without a letter or digit is passed over, so the second initial comes from
        // "Finch".
        QTest::newRow("a sign is no word") << QStringLiteral("Harbour & Finch Ltd") << QStringLiteral("HF");
        QTest::newRow("signs and dashes") << QStringLiteral("+ north \u2013 star") << QStringLiteral("NS");
        QTest::newRow("punctuation before the letter")
            << QStringLiteral("(acme) \"blue\"") << QStringLiteral("AB");
        QTest::newRow("only signs") << QStringLiteral("& -") << QStringLiteral("?");
        // A name with an override reads as it is shown.
        QTest::newRow("the whole name turned") << QStringLiteral("\u202Eabc def") << QStringLiteral("FC");
        // The override shows "dnalb" as "bland", hence the B; the D that comes first in memory is
        // not what a reader sees.
        QTest::newRow("a word turned")
            << QStringLiteral("Acme \u202Ednalb\u202C Ltd") << QStringLiteral("AB");
        // This override forces left to right, so the order stays as typed.
        QTest::newRow("kept left to right") << QStringLiteral("\u202Dabc def") << QStringLiteral("AD");
        QTest::newRow("only controls") << QStringLiteral("\u202E\u202C") << QStringLiteral("?");
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(LogoView::initials(name), initials);
    }

    // Bytes that are no image look exactly like no logo at all.
    void unreadableDataShowsInitials() {
        // Both widgets get the same name and size, so any difference in their pixels could come
        // only from the bytes.
        LogoView none({}, QStringLiteral("Maple Leaf"), 56);
        LogoView broken(QByteArrayLiteral("not an image at all"), QStringLiteral("Maple Leaf"), 56);
        QVERIFY(!broken.showsImage());
        QCOMPARE(broken.grab().toImage(), none.grab().toImage());
        QCOMPARE(broken.size(), QSize(56, 56));
    }

    void imageDataShowsTheImage() {
        // Twice as wide as high: fitted into 40 by 40 it becomes 40 by 20, with a band of 10
        // pixels left above and below. The point at y 20 is then in the image and the one at y 5
        // is in the upper band.
        QImage red(20, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        LogoView logo(png, QStringLiteral("Maple"), 40);
        QVERIFY(logo.showsImage());
        const QImage shown = logo.grab().toImage();
        // Fitted with its aspect kept: red in the middle, white above and below.
        QCOMPARE(shown.pixelColor(20, 20), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(20, 5), QColor(Qt::white));
    }
};

TAMREL_TEST(LogoViewTest)

} // namespace LogoViewTestFile
#include "LogoViewTest.moc"
