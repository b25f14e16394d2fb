/*
 * Puts one string full of markup into a message box, a widget's tooltip and a list row's tooltip,
 * and checks that each shows it literally. Tooltips are requested by sending the help event
 * directly, then read back the way Qt would render them.
 */
#include "TestSupport.h"

#include "ui/gui/Ui.h"

#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace PlainTextsTestFile {

const QString markup = QStringLiteral("~/Work/<b>x</b> & <i>y</i>");

// What the tooltip shown now reads, as the user sees it.
QString shownTip() {
    // The tooltip's raw text may be escaped HTML, so it is rendered first; tags that were taken as
    // markup would be missing from the result.
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    return shown.toPlainText();
}

void askForTip(QWidget* widget, const QPoint& pos) {
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
}

// User text in alerts and tooltips reads as typed, never as markup.
class PlainTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt has one tooltip for the whole application, and one left open would satisfy the next
    // test's wait for visibility.
    void cleanup() { QToolTip::hideText(); }

    void alertTextsArePlain() {
        QMessageBox box;
        box.setText(markup);
        box.setInformativeText(markup);
        Ui::plainTexts(box);
        int shown = 0;
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text() == markup) {
                QCOMPARE(label->textFormat(), Qt::PlainText);
                ++shown;
            }
        // Without the count, the loop would pass even if it found no matching label.
        QCOMPARE(shown, 2);
    }

    void widgetTipsArePlain() {
        QLabel label(QStringLiteral("Folder"));
        label.setToolTip(markup);
        label.show();
        VERIFY_EXPOSED(&label);
        askForTip(&label, QPoint(2, 2));
        TRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownTip(), markup);
    }

    void rowTipsArePlain() {
        QListWidget list;
        auto* row = new QListWidgetItem(QStringLiteral("Note"), &list);
        row->setToolTip(markup);
        list.show();
        VERIFY_EXPOSED(&list);
        // Item rectangles are in viewport coordinates, so the event goes to the viewport and not
        // to the list.
        askForTip(list.viewport(), list.visualItemRect(row).center());
        TRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownTip(), markup);
    }
};

TAMREL_TEST(PlainTextsTest)

} // namespace PlainTextsTestFile
#include "PlainTextsTest.moc"
