/*
 * Exercises the pickers for days, clients, optional dates and images, mostly by acting on their
 * inner controls and counting the edits they report. A change made by a person must be reported
 * once; one coming from outside must show without a report. Dates are built in local time and
 * handed over in UTC, and the clock is fixed where "now" matters. The client tests use a store in
 * a fresh directory, and the image tests use PNG bytes made by the helpers at the top.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/DaysPicker.h"
#include "ui/gui/ImagePicker.h"
#include "ui/gui/OptionalDatePicker.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace KitPickersTestFile {

// Computes the checksum that PNG puts after a chunk, bit by bit and without a table. In the inner
// loop, 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the constant is
// mixed in only for a set bit, without a branch.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be widened
        // with ones and disturb the upper bits.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `width` × `height` but carries no pixels: a few bytes that would
// ask for gigabytes if decoded.
QByteArray claimedPng(quint32 width, quint32 height) {
    // Holds the chunk's type and data together, because the checksum covers both but not the
    // length in front of them.
    QByteArray chunk("IHDR");
    char be[4];
    qToBigEndian(width, be);
    chunk.append(be, 4);
    qToBigEndian(height, be);
    chunk.append(be, 4);
    // The length is given explicitly because the bytes contain zeros, at which a plain C string
    // would end.
    chunk.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The length counts the data alone, 4 + 4 + 5 = 13 bytes, without the four letters of the
    // type.
    qToBigEndian(quint32(13), be);
    png.append(be, 4);
    png.append(chunk);
    qToBigEndian(crc32(chunk), be);
    png.append(be, 4);
    return png;
}

// The RGB32 format has no alpha channel, so any alpha in a picture made from these bytes was added
// later.
QByteArray pngOf(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class KitPickersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test, failed ones too, so a fixed clock does not reach the next one.
    void cleanup() { Clock::setNow(std::nullopt); }

    void daysPickerSegments() {
        const QDateTime issue = localTime(2026, 3, 4, 15, 30).toUTC();
        // 14 is listed twice but must give one segment. The due date is 10 days after the issue
        // date, which matches no segment, hence the -1 below.
        DaysPicker picker(QStringLiteral("Terms"), {7, 14, 30, 14}, issue, localTime(2026, 3, 14, 9).toUTC());
        QStringList labels;
        for (QAbstractButton* segment : picker.segments())
            labels << segment->text();
        QCOMPARE(labels, QStringList({"7 days", "14 days", "30 days"}));
        QCOMPARE(picker.selectedDays(), -1);

        QSignalSpy edited(&picker, &DaysPicker::toEdited);
        picker.segments()[2]->click();
        QCOMPARE(edited.size(), 1);
        const QDateTime due = edited[0][0].toDateTime();
        // 4 March plus 30 days is 3 April, with the time of issue kept. It is compared in local
        // time because a clock change between the two dates would shift the UTC hour.
        QCOMPARE(due.toLocalTime(), QDateTime(QDate(2026, 4, 3), QTime(15, 30), Qt::LocalTime));
        QCOMPARE(picker.selectedDays(), 30);
        int checked = 0;
        for (QAbstractButton* segment : picker.segments())
            checked += segment->isChecked();
        QCOMPARE(checked, 1);

        // A change from outside selects the matching segment without reporting.
        picker.setTo(localTime(2026, 3, 11, 1).toUTC());
        // 11 March 01:00 is only 6 days and 9.5 hours after the issue, yet it counts as 7:
        // calendar days decide, not elapsed hours.
        QCOMPARE(picker.selectedDays(), 7);
        QCOMPARE(edited.size(), 1);
    }

    void clientPickerKeepsAnArchivedSelectionUntilAnotherIsChosen() {
        // Declared before the store, so that the directory is removed only after the store is
        // gone.
        FreshDataDir dir;
        Store store{dir.options()};
        Client acme = Client::create(QStringLiteral("Acme"));
        Client old = Client::create(QStringLiteral("Old Co"));
        old.archived = true;
        store.update([&](Database& db) { db.clients = {acme, old}; });
        ClientPicker picker(store, QStringLiteral("Client"), old.id, QStringLiteral("No client"));
        // The row for no client, Acme, and the archived client, which is listed because it is the
        // current selection.
        QCOMPARE(picker.count(), 3);
        QCOMPARE(picker.currentText(), QStringLiteral("Old Co (archived)"));
        QSignalSpy edited(&picker, &ClientPicker::selectionEdited);
        picker.setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt sends only for a person's
        // choice, so the test sends it itself.
        Q_EMIT picker.activated(1);
        QCOMPARE(edited.size(), 1);
        QCOMPARE(picker.selection(), std::optional<QUuid>(acme.id));
        // Once Acme is chosen the archived client is no longer needed and its row is gone.
        QCOMPARE(picker.count(), 2);
        // A rename elsewhere shows at once.
        store.update([&](Database& db) { db.clients[0].name = QStringLiteral("Acme Ltd"); });
        QCOMPARE(picker.currentText(), QStringLiteral("Acme Ltd"));
        QCOMPARE(edited.size(), 1);
    }

    // A record picker's list draws its rows as a plain drop-down's: as tall, in the theme's colours.
    void pickerListRowsMatchPlainDropDowns_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pickerListRowsMatchPlainDropDowns() {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        QPalette theme = before;
        if (dark) {
            for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
                theme.setColor(role, QColor(0x2A, 0x2B, 0x30));
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                theme.setColor(role, QColor(0xEC, 0xEC, 0xEE));
        }
        QApplication::setPalette(theme);
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([&](Database& db) {
            db.clients = {Client::create(QStringLiteral("Acme")), Client::create(QStringLiteral("Beta"))};
        });
        // Declared after the store, so the window and the picker it owns are destroyed first.
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* picker =
            new ClientPicker(store, QStringLiteral("Client"), std::nullopt, QStringLiteral("No client"));
        auto* plain = new QComboBox;
        plain->addItems({QStringLiteral("No client"), QStringLiteral("Acme"), QStringLiteral("Beta")});
        row->addWidget(picker);
        row->addWidget(plain);
        window.resize(600, 200);
        window.show();
        VERIFY_EXPOSED(&window);
        // Opens the list before measuring, since its rows are laid out for display only then. Row
        // 1 is "Acme" in the plain box and a client in the picker.
        const auto rowHeight = [](QComboBox* box) {
            box->showPopup();
            QApplication::processEvents();
            const int height = box->view()->visualRect(box->model()->index(1, 0)).height();
            box->hidePopup();
            QApplication::processEvents();
            return height;
        };
        QCOMPARE(rowHeight(picker), rowHeight(plain));

        // Called through the base type; showPopup is virtual, so an override in the picker still
        // runs.
        static_cast<QComboBox*>(picker)->showPopup();
        QApplication::processEvents();
        const QImage list = picker->view()->grab().toImage();
        // Index 2 is the third and last row. With no client selected it is not the current one, so
        // its background should be free of the selection colour.
        const QRect second = picker->view()->visualRect(picker->model()->index(2, 0));
        // Sampled close to the right edge at mid-height, away from the text, which starts on the
        // left.
        const QColor back = list.pixelColor(second.right() - 2, second.center().y());
        picker->hidePopup();
        QApplication::setPalette(before);
        // Lightness runs from 0 to 255. The dark base (0x2A, 0x2B, 0x30) comes to about 45, well
        // under 100, while a list left in light colours would be far above it.
        const int lightness = back.toHsl().lightness();
        QVERIFY2(dark ? lightness < 100 : lightness > 180, qPrintable(back.name()));
    }

    void optionalDateStartsAgainFromNow() {
        Clock::setNow(localTime(2026, 3, 4, 10));
        OptionalDatePicker picker(QStringLiteral("Ends"), localTime(2026, 1, 1, 9).toUTC(),
                                  QStringLiteral("Keeps going"));
        QSignalSpy edited(&picker, &OptionalDatePicker::dateEdited);
        // Written as every other date on screen, not "01/01/2026".
        QCOMPARE(picker.dateEdit()->text(), QStringLiteral("1 Jan 2026"));
        picker.toggle()->click();
        QCOMPARE(picker.date(), std::nullopt);
        picker.toggle()->click();
        // Switching on again takes the fixed current time, not the January date held before.
        QCOMPARE(picker.date(), std::optional<QDateTime>(Clock::now()));
        QCOMPARE(picker.dateEdit()->text(), QStringLiteral("4 Mar 2026"));
        // One report for switching off and one for switching on.
        QCOMPARE(edited.size(), 2);
    }

    // A day picked keeps the date's time of day; a date without one takes noon.
    void optionalDateMovesToThePickedDay_data() {
        QTest::addColumn<QDateTime>("stored");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<int>("edits");
        QTest::newRow("keeps the time of day") << localTime(2026, 1, 1, 9, 30).toUTC() << QDate(2026, 2, 10)
                                               << localTime(2026, 2, 10, 9, 30).toUTC() << 1;
        // Setting a date edit to the day it already shows emits no change, so no edit may be
        // reported.
        QTest::newRow("the same day is no edit") << localTime(2026, 1, 1, 9, 30).toUTC() << QDate(2026, 1, 1)
                                                 << localTime(2026, 1, 1, 9, 30).toUTC() << 0;
        QTest::newRow("no time of day gives noon")
            << QDateTime() << QDate(2026, 2, 10) << localTime(2026, 2, 10, 12).toUTC() << 1;
    }
    void optionalDateMovesToThePickedDay() {
        QFETCH(QDateTime, stored);
        QFETCH(QDate, day);
        QFETCH(QDateTime, expected);
        QFETCH(int, edits);
        OptionalDatePicker picker(QStringLiteral("Ends"), stored, QStringLiteral("Keeps going"));
        QSignalSpy edited(&picker, &OptionalDatePicker::dateEdited);
        picker.dateEdit()->setDate(day);
        QCOMPARE(edited.size(), edits);
        QCOMPARE(picker.date()->toUTC(), expected);
    }

    void imageSizes_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("large") << QSize(4000, 3000) << QSize(800, 600);
        QTest::newRow("small stays") << QSize(300, 200) << QSize(300, 200);
        // The factor 800 / 801 turns the height of 3 into about 2.996, which has to be rounded to
        // 3 and not cut down to 2.
        QTest::newRow("thin") << QSize(801, 3) << QSize(800, 3);
        // A side of zero gives no usable ratio. The expected QSize() is Qt's invalid size of -1 by
        // -1, not 0 by 0.
        QTest::newRow("no size") << QSize(0, 10) << QSize();
    }
    void imageSizes() {
        QFETCH(QSize, size);
        QFETCH(QSize, fitted);
        QCOMPARE(ImagePicker::scaledSize(size, 800), fitted);
    }

    void imageFilesAreFittedOrRefused() {
        QTemporaryDir dir;
        const auto fitted =
            ImagePicker::fromFile(makeFile(dir.path(), "big.png", -1, pngOf(1600, 1200)), 800);
        // Must hold before the result is dereferenced below.
        QVERIFY(fitted);
        // Naming the format makes this fail unless the returned bytes really are a PNG.
        const QImage image = QImage::fromData(*fitted, "PNG");
        QCOMPARE(image.size(), QSize(800, 600));
        // The source had no alpha channel, so this one comes from the conversion.
        QVERIFY(image.hasAlphaChannel());

        // Refused from the header alone: the claimed 7500 × 7000 is never decoded.
        QVERIFY(!ImagePicker::fromFile(makeFile(dir.path(), "bomb.png", -1, claimedPng(7500, 7000)), 800));
        // Content that is no image and a path without a file both give an empty result.
        QVERIFY(!ImagePicker::fromFile(makeFile(dir.path(), "junk.png", -1, "not an image"), 800));
        QVERIFY(!ImagePicker::fromFile(dir.filePath("missing.png"), 800));
    }
};

TAMREL_TEST(KitPickersTest)

} // namespace KitPickersTestFile
#include "KitPickersTest.moc"
