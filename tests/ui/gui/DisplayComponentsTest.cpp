/*
 * Checks small display widgets by their texts, their geometry and, for the add button, the pixels
 * they paint. Text checks need no window, but tests that read positions or colours show the widget
 * and wait for it to be exposed first, because layout and painting are settled only then. Expected
 * sizes are derived from the widgets' own size hints where they depend on the font.
 */
#include "TestSupport.h"

#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/Card.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/Pill.h"
#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

namespace DisplayComponentsTestFile {

class DisplayComponentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyResultsTexts_data() {
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("nothing yet") << false << QStringLiteral("No invoices yet")
                                     << QStringLiteral("Create one with the + button.");
        // The hint is passed to EmptyResults in this row too, but with a filter on, the
        // description has to advise changing the search instead.
        QTest::newRow("filtered never shows the hint") << true << QStringLiteral("No matching invoices")
                                                       << QStringLiteral("Try a different search or filter.");
    }
    void emptyResultsTexts() {
        QFETCH(bool, filtered);
        QFETCH(QString, title);
        QFETCH(QString, description);
        EmptyResults empty(QStringLiteral("invoices"), QStringLiteral("doc.text"), filtered,
                           QStringLiteral("Create one with the + button."));
        QCOMPARE(empty.view()->title(), title);
        QCOMPARE(empty.view()->description(), description);
        QCOMPARE(empty.view()->systemImage(), QStringLiteral("doc.text"));
    }

    // A pill squeezed into a narrow column keeps its whole text.
    void pillKeepsItsSize() {
        // The column asks for 30 px, far less than the text needs. A pill that gave way to its
        // layout would end up narrower than its size hint.
        QWidget column;
        auto* layout = new QHBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* pill = new Pill(QStringLiteral("Overdue by a long while"), Qt::red, &column);
        layout->addWidget(pill);
        column.resize(30, 40);
        column.show();
        VERIFY_EXPOSED(&column);
        QCOMPARE(pill->width(), pill->sizeHint().width());
        // Guards the comparison above: it would also hold if the size hint itself had shrunk to
        // almost nothing.
        QVERIFY(pill->width() > 100);
        QCOMPARE(pill->text(), QStringLiteral("Overdue by a long while"));
    }

    void statTileTexts() {
        StatTile plain(QStringLiteral("Outstanding"), QStringLiteral("£1,200.00"));
        QCOMPARE(plain.title(), QStringLiteral("Outstanding"));
        QCOMPARE(plain.value(), QStringLiteral("£1,200.00"));
        // Parts that aren't given are reported as absent, not as empty texts.
        QVERIFY(!plain.extra());
        QVERIFY(!plain.subtitle());
        StatTile full(QStringLiteral("Overdue"), QStringLiteral("£300.00"), QStringLiteral("+ €20.00"),
                      QStringLiteral("2 invoices"), QColor(Qt::red));
        QCOMPARE(full.extra(), std::optional(QStringLiteral("+ €20.00")));
        QCOMPARE(full.subtitle(), std::optional(QStringLiteral("2 invoices")));
    }

    // The value shrinks down to 60 % and only then is cut; the extra line may take two lines.
    void statTileShrinksThenCuts() {
        StatTile tile(QStringLiteral("Revenue"), QStringLiteral("£12,345,678.90 and more and more"),
                      QStringLiteral("plus a longer remark that needs more than a single line"));
        FitLabel* value = tile.valueLabel();
        // The width at full scale, from which the widths tried below are taken, so the test
        // doesn't depend on the font. The 2 px added for the roomy case keep rounding from causing
        // a shrink.
        const int natural = value->sizeHint().width();
        const FitLabel::Fitted roomy = value->fitted(natural + 2);
        QCOMPARE(roomy.scale, 1.0);
        QVERIFY(!roomy.cut);
        // Lies between the 60 % limit and the full width, so shrinking alone is enough. With a
        // natural width of 200 px, 160 px are offered and a scale of about 0.8 fits.
        const FitLabel::Fitted shrunk = value->fitted(int(natural * 0.8));
        QVERIFY(shrunk.scale < 1.0 && shrunk.scale >= 0.6);
        QVERIFY(!shrunk.cut);
        // A third is below the limit: of 200 px only 66 are offered, while the text at 0.6 still
        // needs about 120. The scale stops at 0.6 and the rest is cut, ending in an ellipsis
        // (U+2026).
        const FitLabel::Fitted cut = value->fitted(natural / 3);
        QCOMPARE(cut.scale, 0.6);
        QVERIFY(cut.cut);
        QCOMPARE(cut.lines.size(), 1);
        QVERIFY(cut.lines.first().endsWith(QChar(0x2026)));

        FitLabel* extra = tile.extraLabel();
        // Too narrow for one line, but two lines together offer four thirds of the hinted width.
        // The text wraps without being shrunk below 0.8.
        const FitLabel::Fitted wrapped = extra->fitted(extra->sizeHint().width() * 2 / 3);
        QCOMPARE(wrapped.lines.size(), 2);
        QVERIFY(wrapped.scale >= 0.8);
        // Two lines of 40 px can't hold this remark, so it is cut rather than given a third line.
        const FitLabel::Fitted squeezed = extra->fitted(40);
        QVERIFY(squeezed.lines.size() <= 2);
        QVERIFY(squeezed.cut);
    }

    void cardHoldsTitleContentAndTrailing() {
        // Both widgets are made without a parent. The card becomes the body's parent and so
        // deletes it when it goes out of scope.
        auto* body = new EmptyHint(QStringLiteral("No activity yet."));
        auto* more = new QPushButton(QStringLiteral("See all"));
        Card card(QStringLiteral("Recent activity"), body, more);
        // At this width the trailing button's right edge is expected at 400 - 1 - 14 = 385:
        // QRect::right() is the last pixel inside the rectangle, hence the 1, and 14 px stay free
        // beside it.
        card.resize(400, 200);
        card.show();
        VERIFY_EXPOSED(&card);
        QCOMPARE(card.title(), QStringLiteral("Recent activity"));
        QCOMPARE(body->parentWidget(), &card);
        QCOMPARE(body->text(), QStringLiteral("No activity yet."));
        // The trailing control sits at the right end of the header row, above the content.
        QCOMPARE(more->geometry().right(), card.width() - 1 - 14);
        QVERIFY(more->geometry().bottom() < body->geometry().top());
    }

    // Enabled: the application colour; disabled: a faint grey, never a paler accent.
    void addButtonOpacities_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<double>("opacity");
        QTest::newRow("enabled") << true << false << 1.0;
        QTest::newRow("disabled") << false << true << 0.22;
    }
    void addButtonOpacities() {
        QFETCH(bool, enabled);
        QFETCH(bool, grey);
        QFETCH(double, opacity);
        QWidget area;
        // The window colour has to lie behind the button, because the expected colours below are
        // blended with it.
        area.setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(&area);
        auto* button = new QPushButton(QStringLiteral("Add"), &area);
        AddButtonStyle::apply(button);
        layout->addWidget(button);
        // Qt passes the disabled state on to child widgets, so the style has to react to it
        // without the button itself being disabled directly.
        area.setEnabled(enabled); // disabled as a whole area, as in a locked form
        area.show();
        VERIFY_EXPOSED(&area);
        const QImage shot = area.grab().toImage();
        const QColor under = area.palette().color(QPalette::Window);
        const QColor fill = grey ? QColor(128, 128, 128) : Theme::accent();
        // A point in the left padding, clear of text and corners.
        const QColor seen = shot.pixelColor(button->geometry().left() + 4, button->geometry().center().y());
        // One colour channel of the fill laid over the background, rounded to the nearest whole
        // number. Grey 128 at 0.22 over 240 gives 28.16 + 187.2 = 215.36, so 215. At opacity 1 the
        // result is the fill itself. The checks allow a difference of 2 for rounding in the
        // painting.
        const auto blend = [&](int a, int b) { return int(a * opacity + b * (1 - opacity) + 0.5); };
        QVERIFY2(qAbs(seen.red() - blend(fill.red(), under.red())) <= 2, qPrintable(seen.name()));
        QVERIFY2(qAbs(seen.green() - blend(fill.green(), under.green())) <= 2, qPrintable(seen.name()));
        QVERIFY2(qAbs(seen.blue() - blend(fill.blue(), under.blue())) <= 2, qPrintable(seen.name()));

        // The look must match the behaviour: a click on the disabled button has to leave the count
        // at 0. The slot runs directly within mouseClick, so the count is final when it is
        // compared.
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, enabled ? 1 : 0);
    }
};

TAMREL_TEST(DisplayComponentsTest)

} // namespace DisplayComponentsTestFile
#include "DisplayComponentsTest.moc"
