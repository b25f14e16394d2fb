/*
 * Builds two sheets filled with the interface's widgets, one for display and one for forms, and
 * renders both in the theme a data row asks for. The sheet functions return widgets without a
 * parent; render takes ownership, hands the widget to Shots for showing, saving and checking, and
 * then compares its size. The theme has to be applied before a sheet is built, since colours are
 * read during building. Style and palette belong to the whole application, so they are set up once
 * before the tests and put back after them.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/Card.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/LogoView.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/Pill.h"
#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

namespace GalleryTestFile {

// Draws a small green picture and encodes it in memory, so the logo view gets real PNG bytes
// without a file on disk.
QByteArray sampleLogo() {
    QImage image(120, 60, QImage::Format_ARGB32);
    image.fill(QColor(0x16, 0xA3, 0x4A));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("LOGO"));
    // The painter must let go of the image before it is encoded.
    painter.end();
    QByteArray png;
    // The buffer writes straight into png, which therefore has to outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The caller owns the returned sheet. The widgets placed in its layouts become its children and
// are deleted with it.
QWidget* displaySheet() {
    auto* sheet = new QWidget;
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new HeaderBar;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* add = new QPushButton(QStringLiteral("+ New"));
    AddButtonStyle::apply(add);
    headerRow->addWidget(new PageTitle(QStringLiteral("Invoices"), add));
    column->addWidget(header);

    auto* pills = new QHBoxLayout;
    pills->addWidget(new Pill(QStringLiteral("Paid"), QColor(0x16, 0xA3, 0x4A)));
    pills->addWidget(new Pill(QStringLiteral("Overdue"), QColor(0xDC, 0x26, 0x26)));
    pills->addWidget(new Pill(QStringLiteral("Draft"), QColor(0x6B, 0x72, 0x80)));
    // Text that looks like markup: it has to appear with its tags, as literal characters.
    pills->addWidget(new Pill(QStringLiteral("<b>not bold</b>"), Theme::accent()));
    pills->addSpacing(20);
    // Without logo bytes the view has only the name to draw from; the next one gets a picture, and
    // the third repeats the empty case at half the size.
    pills->addWidget(new LogoView({}, QStringLiteral("maple leaf studio"), 56));
    pills->addWidget(new LogoView(sampleLogo(), QStringLiteral("Green"), 56));
    pills->addWidget(new LogoView({}, QStringLiteral("acme"), 28));
    auto* link = new AppLink(QStringLiteral("Northwind Traders"));
    pills->addWidget(link);
    pills->addStretch(1);
    column->addLayout(pills);

    // The tiles cover different fillings: one without the third argument, one with all five, and
    // one whose value is too long to fit comfortably and which leaves out the rest.
    column->addWidget(Ui::tileRow({
        new StatTile(QStringLiteral("Outstanding"), QStringLiteral("£12,400.00"), std::nullopt,
                     QStringLiteral("6 invoices")),
        new StatTile(QStringLiteral("Overdue"), QStringLiteral("£3,150.00"),
                     QStringLiteral("+ €420.00 · + $75.00"), QStringLiteral("2 invoices"),
                     QColor(0xDC, 0x26, 0x26)),
        new StatTile(QStringLiteral("Paid this year"), QStringLiteral("£1,234,567,890.00 and then some")),
    }));

    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    // This card has a link as its third argument, while the one after it goes without, so both
    // forms stand side by side.
    cards->addWidget(new Card(QStringLiteral("Recent activity"),
                              new EmptyHint(QStringLiteral("Nothing logged this week.")),
                              new AppLink(QStringLiteral("See all"))));
    auto* body = new QWidget;
    auto* bodyRows = new QVBoxLayout(body);
    bodyRows->setContentsMargins(0, 0, 0, 0);
    bodyRows->addWidget(new Pill(QStringLiteral("Due today"), QColor(0xF5, 0x9E, 0x0B)));
    bodyRows->addWidget(new EmptyHint(QStringLiteral("Website redesign — milestone 2")));
    cards->addWidget(new Card(QStringLiteral("Upcoming"), body));
    column->addLayout(cards);

    auto* empties = new QHBoxLayout;
    empties->addWidget(new EmptyResults(QStringLiteral("invoices"), QStringLiteral("doc.text"), false,
                                        QStringLiteral("Create one with the + button.")));
    empties->addWidget(
        new EmptyResults(QStringLiteral("projects"), QStringLiteral("folder"), true, QString()));
    empties->addWidget(new EmptyListState(
        QStringLiteral("No files yet"), QStringLiteral("doc.on.doc"),
        QStringLiteral("Add brand assets, designs, contracts or reports with Add files. Up to 25 MB each.")));
    // The stretch factor of 1 gives this row the height left over, so the rows above keep their
    // natural height.
    column->addLayout(empties, 1);
    return sheet;
}

// As with the display sheet, the caller owns the result. The sections vary on purpose: with title
// and footer, with title alone, without title, and without rows.
QWidget* formSheet() {
    auto* form = new WideFormStyle;
    FormSection* business = form->addSection(QStringLiteral("Business"));
    auto* name = new QLineEdit(QStringLiteral("Maple Leaf Studio"));
    business->addRow(QStringLiteral("Business name"), name);
    auto* empty = new QLineEdit;
    empty->setPlaceholderText(QStringLiteral("e.g. 12 High Street"));
    business->addRow(QStringLiteral("Address"), empty);
    auto* rate = new NumberField(QStringLiteral("Hourly rate"), QStringLiteral("0"));
    rate->setValue(1234.5);
    business->addRow(QStringLiteral("Hourly rate"), rate);
    // Longer than its column, so the picture shows how such a label is laid out next to its field.
    business->addRow(QStringLiteral("A label that is much longer than the two hundred pixel column allows"),
                     new QLineEdit);
    business->setFooter(
        QStringLiteral("Shown on every invoice and quote. The footer is leading-aligned and wraps "
                       "onto a second line when it is long enough to need one."));

    FormSection* notes = form->addSection(QStringLiteral("Notes"));
    auto* editor =
        new FormTextEditor(QStringLiteral("Payment within 30 days.\nThank you for your business!"));
    editor->setFixedHeight(80);
    notes->addRow(QStringLiteral("Notes"), editor);

    FormSection* noHeader = form->addSection();
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto* enabled = new QPushButton(QStringLiteral("Add payment"));
    AddButtonStyle::apply(enabled);
    auto* disabled = new QPushButton(QStringLiteral("Add line"));
    AddButtonStyle::apply(disabled);
    // Disabled after the style is applied, so that the two buttons show the same style in both
    // states.
    disabled->setEnabled(false);
    row->addWidget(enabled);
    row->addWidget(disabled);
    row->addStretch(1);
    noHeader->addRow(buttons);
    form->addSection(QStringLiteral("Header only, no rows"));
    return form;
}

class GalleryTest : public QObject {
    Q_OBJECT
private:
    // Kept as a name, not a pointer: the application deletes the old style object when another is
    // set.
    QString m_previousStyle;

    // Shows `widget` at `size`, saves its picture and checks what a person sees (Shots::look).
    void render(QWidget* widget, const QString& name, const QSize& size, bool dark, const QString& heading) {
        // Takes ownership first, so the widget is deleted even when a failed check returns early.
        std::unique_ptr<QWidget> owner(widget);
        Shots::showAndLook(widget, size, name, dark, heading);
        // A widget whose layout needs more room than it was given grows beyond the requested size,
        // so a difference here means that the content does not fit.
        QCOMPARE(widget->size(), size);
    }

private Q_SLOTS:
    void initTestCase() {
        // Read before the themes are installed, since afterwards the name could be that of another
        // style.
        m_previousStyle = QApplication::style()->name();
        Themes::install();
    }
    void cleanupTestCase() {
        // The factory makes a new style object, which the application then owns. The palette comes
        // second because it is taken from the style just set.
        QApplication::setStyle(QStyleFactory::create(m_previousStyle));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void gallery_data() { Shots::themeRows(); }
    void gallery() {
        QFETCH(bool, dark);
        // Must come before the sheets are built: displaySheet reads Theme::accent() while it
        // creates a pill. The suffix goes into both picture names.
        const QString suffix = Shots::applyTheme(dark);
        // A failed comparison inside render returns from render only, so the form sheet is still
        // drawn when the display sheet has the wrong size.
        render(displaySheet(), QStringLiteral("display") + suffix, QSize(1000, 760), dark,
               QStringLiteral("No files yet"));
        render(formSheet(), QStringLiteral("form") + suffix, QSize(760, 720), dark,
               QStringLiteral("Business"));
    }
};

TAMREL_TEST(GalleryTest)

} // namespace GalleryTestFile
#include "GalleryTest.moc"
