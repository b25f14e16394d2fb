/*
 * Drives a list whose rows carry painted buttons, using a small delegate with one push button and
 * one flat button per row. Mouse events go to the viewport, the delegate's actions() says where
 * the buttons are, and a click comes back through its triggered signal. The tests cover which
 * presses count as clicks, how hovering changes a row and the cursor, and when the empty state
 * appears.
 */
#include "TestSupport.h"

#include "ui/gui/RowListView.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

namespace RowListViewTestFile {

// Rows with the text on the left, a push button "Open" and a flat button at the right.
class TwoButtons : public RowDelegate {
public:
    enum Action { open, remove };
    using RowDelegate::RowDelegate;

    // Lays the buttons out from the right edge inwards: the flat one first, then the push button
    // ending 8 pixels before it.
    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QSize flat = toolButtonSize(option, 16);
        // QRect::right() is the last pixel inside, so 1 is added to get the edge. In a row from x
        // 0 that is 400 wide, right() is 399 and a flat button 24 wide starts at 376.
        const QRect flatRect = centredAt(option.rect, option.rect.right() + 1 - flat.width(), flat);
        const QSize push = pushButtonSize(option, QStringLiteral("Open"));
        QPixmap mark(16, 16);
        mark.fill(Qt::red);
        return {RowAction::button(open, centredAt(option.rect, flatRect.left() - 8 - push.width(), push),
                                  QStringLiteral("Open")),
                RowAction::flat(remove, flatRect, QIcon(mark), 16, QStringLiteral("Remove"))};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        paintLine(painter, option.rect, index.data().toString(), option.font, Qt::black);
        paintActions(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // The 6 extra pixels leave 3 above and 3 below the centred push button.
        return {0, pushButtonSize(option, QStringLiteral("Open")).height() + 6};
    }
};

// The order of the members matters: the delegate needs the view as its parent and the spy needs
// the delegate. The model comes first so that it outlives the view.
struct Fixture {
    QStringListModel model{{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}};
    RowListView view;
    TwoButtons* delegate = new TwoButtons(&view);
    QSignalSpy triggered{delegate, &RowDelegate::triggered};

    Fixture() {
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(400, 200);
        view.show();
        VERIFY_EXPOSED(&view);
    }
    // Asks the view afresh on each call, so the rectangle fits the current layout.
    RowAction button(int row, int id) const { return view.action(model.index(row), id); }
    QImage shot(int row) const { return view.viewport()->grab(view.visualRect(model.index(row))).toImage(); }
};

class RowListViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aClickIsAPressAndReleaseOnOneButton_data() {
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<int>("pressOn");
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<int>("releaseOn");
        QTest::addColumn<int>("expected"); // the action triggered, -1 for none
        QTest::newRow("open") << 1 << int(TwoButtons::open) << 1 << int(TwoButtons::open)
                              << int(TwoButtons::open);
        QTest::newRow("remove") << 2 << int(TwoButtons::remove) << 2 << int(TwoButtons::remove)
                                << int(TwoButtons::remove);
        QTest::newRow("released on the other button")
            << 1 << int(TwoButtons::open) << 1 << int(TwoButtons::remove) << -1;
        QTest::newRow("released on another row")
            << 1 << int(TwoButtons::open) << 2 << int(TwoButtons::open) << -1;
        // An id of -1 stands for a point on the row that is on no button.
        QTest::newRow("off the buttons") << 1 << -1 << 1 << -1 << -1;
    }
    void aClickIsAPressAndReleaseOnOneButton() {
        QFETCH(int, pressRow);
        QFETCH(int, pressOn);
        QFETCH(int, releaseRow);
        QFETCH(int, releaseOn);
        QFETCH(int, expected);
        Fixture f;
        // For a negative id the point is 4 pixels in from the row's top left corner, over the text
        // and far from the buttons at the right.
        const auto point = [&](int row, int id) {
            return id < 0 ? f.view.visualRect(f.model.index(row)).topLeft() + QPoint(4, 4)
                          : f.button(row, id).rect.center();
        };
        QTest::mousePress(f.view.viewport(), Qt::LeftButton, {}, point(pressRow, pressOn));
        QTest::mouseMove(f.view.viewport(), point(releaseRow, releaseOn));
        QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, {}, point(releaseRow, releaseOn));
        QCOMPARE(f.triggered.count(), expected < 0 ? 0 : 1);
        if (expected >= 0) {
            // The signal carries the row's index first and the action's id second.
            QCOMPARE(f.triggered[0][0].toModelIndex().row(), pressRow);
            QCOMPARE(f.triggered[0][1].toInt(), expected);
        }
    }

    void buttonsShowTheirHoverAndTheFlatOneAHand() {
        Fixture f;
        // Both pictures are taken before the pointer moves, as the look to compare with later.
        const QImage idle = f.shot(1);
        const QImage other = f.shot(0);
        const RowAction remove = f.button(1, TwoButtons::remove);
        QCOMPARE(remove.toolTip, QStringLiteral("Remove"));
        QTest::mouseMove(f.view.viewport(), remove.rect.center());
        QCOMPARE(f.view.viewport()->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(f.shot(1) != idle);
        QCOMPARE(f.shot(0), other); // other rows keep their look
        // The push button changes the cursor back to an arrow; only the flat one gets the hand.
        QTest::mouseMove(f.view.viewport(), f.button(1, TwoButtons::open).rect.center());
        QCOMPARE(f.view.viewport()->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(f.view.viewport(), f.view.visualRect(f.model.index(1)).topLeft() + QPoint(4, 4));
        // Off the buttons but still on the same row, the picture must match the idle one exactly,
        // so no trace of the hover may remain.
        QCOMPARE(f.shot(1), idle);
    }

    void theEmptyStateStandsInForNoRows() {
        Fixture f;
        auto* empty = new QLabel(QStringLiteral("Nothing here"));
        f.view.setEmptyState(empty);
        // The view takes the label in as a child of its viewport, which then also deletes it.
        QCOMPARE(empty->parentWidget(), f.view.viewport());
        // isVisibleTo() asks whether the label would show along with the view, so the result
        // doesn't depend on the window being on screen.
        QVERIFY(!empty->isVisibleTo(&f.view));
        // The row count changes in three ways here: rows removed, a row inserted and, with
        // setStringList(), the whole model reset. Each sends different model signals, and the
        // empty state has to follow them all.
        f.model.removeRows(0, 3);
        QVERIFY(empty->isVisibleTo(&f.view));
        QCOMPARE(empty->geometry(), f.view.viewport()->rect());
        f.model.insertRows(0, 1);
        QVERIFY(!empty->isVisibleTo(&f.view));
        f.model.setStringList({});
        QVERIFY(empty->isVisibleTo(&f.view));
    }
};

TAMREL_TEST(RowListViewTest)

} // namespace RowListViewTestFile
#include "RowListViewTest.moc"
