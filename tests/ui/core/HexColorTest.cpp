/*
 * Checks the reading of hex text into a 24-bit colour and the writing of a colour as # and six
 * capital digits. Reading is lenient about outer spaces, # signs and length, and gives
 * HexColor::fallback for text that is no number. The last test joins both directions.
 */
#include "TestSupport.h"

#include "ui/core/HexColor.h"

#include <QTest>

namespace HexColorTestFile {

class HexColorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("rgb");
        QTest::newRow("spaces around, lower case") << QStringLiteral(" #0682e2 ") << 0x0682E2u;
        QTest::newRow("tabs around") << QStringLiteral("\t0682E2\t") << 0x0682E2u;
        // Each digit is written twice, so a, b and c become AA, BB and CC.
        QTest::newRow("three digits doubled") << QStringLiteral("#abc") << 0xAABBCCu;
        QTest::newRow("three digits, upper case") << QStringLiteral("#F80") << 0xFF8800u;
        QTest::newRow("every # removed") << QStringLiteral("##123456") << 0x123456u;
        // The leading FF is cut off, not taken as red or alpha, and the final AA ends up as blue.
        QTest::newRow("eight digits keep the lowest 24 bits") << QStringLiteral("FF0000AA") << 0x0000AAu;
        QTest::newRow("12345678") << QStringLiteral("12345678") << 0x345678u;
        // Four digits are neither doubled nor filled up on the right: 0x1234 leaves red at zero.
        QTest::newRow("four digits") << QStringLiteral("1234") << 0x001234u;
        QTest::newRow("leading plus") << QStringLiteral("+123456") << 0x123456u;
        QTest::newRow("twenty digits that fit 64 bits")
            << QStringLiteral("00000000000000000001") << 0x000001u;
        QTest::newRow("empty") << QString() << HexColor::fallback;
        QTest::newRow("lone #") << QStringLiteral("#") << HexColor::fallback;
        QTest::newRow("not hexadecimal") << QStringLiteral("zz") << HexColor::fallback;
        QTest::newRow("inner space") << QStringLiteral("12 34 56") << HexColor::fallback;
        QTest::newRow("line break is not trimmed") << QStringLiteral("#0682E2\n") << HexColor::fallback;
        // A one with sixteen zeros is 2 to the power of 64, just too large. The twenty digits
        // above pass because the value is limited, not the length.
        QTest::newRow("over 64 bits") << QStringLiteral("10000000000000000") << HexColor::fallback;
        // Doubling each character gives "++1122", which is no number.
        QTest::newRow("plus doubled with three characters") << QStringLiteral("+12") << HexColor::fallback;
        QTest::newRow("minus") << QStringLiteral("-123456") << HexColor::fallback;
    }
    void reading() {
        QFETCH(QString, text);
        QFETCH(quint32, rgb);
        QCOMPARE(HexColor::value(text), rgb);
        const QColor colour = HexColor::color(text);
        // rgb() carries alpha in its top byte, so that is masked off here and checked separately.
        QCOMPARE(colour.rgb() & 0xFFFFFF, rgb);
        QCOMPARE(colour.alpha(), 255);
    }

    void writing_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("hex");
        QTest::newRow("white") << QColor(Qt::white) << QStringLiteral("#FFFFFF");
        QTest::newRow("black") << QColor(Qt::black) << QStringLiteral("#000000");
        QTest::newRow("brand colour")
            << HexColor::color(QStringLiteral("#0682E2")) << QStringLiteral("#0682E2");
        // 5.9 rounds to 6, hence 06; dropping the fraction would give 05.
        QTest::newRow("just under a step rounds up")
            << QColor::fromRgbF(5.9f / 255, 0, 1) << QStringLiteral("#0600FF");
        // 18, 52 and 86 are 12, 34 and 56 in hexadecimal; the alpha of 40 is not written.
        QTest::newRow("translucent keeps its colour") << QColor(18, 52, 86, 40) << QStringLiteral("#123456");
        QTest::newRow("other colour model") << QColor::fromHsv(0, 255, 255) << QStringLiteral("#FF0000");
        QTest::newRow("invalid colour") << QColor() << QStringLiteral("#5856D6");
    }
    void writing() {
        QFETCH(QColor, colour);
        QFETCH(QString, hex);
        QCOMPARE(HexColor::hex(colour), hex);
    }

    // A colour saved, read and saved again must not drift by one step each time.
    void roundTripDoesNotDrift() {
        for (int step = 0; step <= 255; ++step) {
            // Step 10 gives #0AF546, from 10, 245 and 70. As 7 and 256 share no factor, each
            // channel passes through all 256 values.
            const QString text = QStringLiteral("#%1%2%3")
                                     .arg(step, 2, 16, QLatin1Char('0'))
                                     .arg(255 - step, 2, 16, QLatin1Char('0'))
                                     .arg((step * 7) % 256, 2, 16, QLatin1Char('0'))
                                     .toUpper();
            QString again = text;
            for (int trip = 0; trip < 3; ++trip)
                again = HexColor::hex(HexColor::color(again));
            QCOMPARE(again, text);
        }
    }
};

TAMREL_TEST(HexColorTest)

} // namespace HexColorTestFile
#include "HexColorTest.moc"
