/*
 * Draws one page of a project report as a list of items and decides which rows go on which page.
 * Builder does the laying out: header() or continuation(), parties(), row() and foot() append
 * items and tell the caller where they ended. rowsTop(), rowsBottom() and rowHeight() run those
 * same methods into a scratch list, so measured and drawn sizes come from one piece of code. fit()
 * repacks the estimated pages with these measurements, and splitText() cuts a text row that is too
 * tall for an empty page. layout() does no page breaking of its own, so its rows should already
 * have been through fit(). Positions are in points, with y growing down the page.
 */
#include "reports/core/ProjectReportPage.h"

#include "documents/core/DocumentDate.h"
#include "documents/core/DocumentFonts.h"
#include "model/core/Fmt.h"
#include "ui/core/HexColor.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <algorithm>

namespace {

using Row = ProjectReportData::Row;
using Kind = ProjectReportData::Row::Kind;
using Item = PageDrawing::Item;

// The columns below are subtracted from the 515 point content width, so changing one moves its
// neighbours. Content runs from x 40 to 555, and the foot is built upwards from y 842 - 30 = 812.
constexpr double margin = 40;
constexpr double contentWidth = PageDrawing::width - 2 * margin; // 515
constexpr double contentBottom = PageDrawing::height - 30;
constexpr double sideColumn = 150; // "From" and the dates
constexpr double columnGap = 20;
constexpr double dateColumn = 70;
// The date and time columns are used by both task() and the taskHeader row; the captions stand
// over their values only while both work out the same x from them.
constexpr double timeColumn = 50;
constexpr double cellGap = 8;
constexpr double markColumn = 12;
constexpr double hoursColumn = 60;

const QColor black(0, 0, 0);
const QColor secondary(0, 0, 0, 128); // the dimmed text of the light appearance

// The colour is taken by value, so the shared constants keep their own alpha.
QColor faded(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

// The pair has to go first: replacing single returns first would turn "a\r\nb" into "a\n\nb" and
// add an empty line.
QString withoutCarriageReturns(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

} // namespace

namespace ProjectReportPageFaces {

using Face = DocumentFonts::Face;

// The report's text styles; those in the document design follow Settings.font.
struct Faces {
    Face body, bold, heading, logoName, title, projectName, continuedName, continuedTitle, label, partyName,
        statValue, statCaption, columnHead, footer, pageLine;

    explicit Faces(DocumentFont design) {
        using DocumentFonts::font;
        // Faces made with `plain` keep the system font whatever the settings say; the others
        // change with the design.
        const DocumentFont plain = DocumentFont::system;
        body = Face(font(design, 10));
        bold = Face(font(design, 10, QFont::Bold));
        heading = Face(font(design, 12, QFont::Bold));
        logoName = Face(font(design, 18, QFont::Bold));
        title = Face(font(design, 20, QFont::Bold, 1.5));
        projectName = Face(font(plain, 12, QFont::DemiBold));
        continuedName = Face(font(design, 11, QFont::DemiBold));
        continuedTitle = Face(font(plain, 10, QFont::Medium));
        label = Face(font(plain, 8, QFont::DemiBold, 0.8));
        partyName = Face(font(plain, 11, QFont::DemiBold));
        statValue = Face(font(design, 17, QFont::Bold));
        statCaption = Face(font(plain, 8.5));
        columnHead = Face(font(plain, 8, QFont::DemiBold, 0.6));
        footer = Face(font(plain, 9));
        pageLine = Face(font(plain, 8));
    }

    // Faces are made once for each design and kept for the rest of the run. The map holds shared
    // pointers, so the reference handed out stays valid when a later insert moves the map's
    // entries.
    static const Faces& of(DocumentFont design) {
        static QHash<int, std::shared_ptr<const Faces>> made;
        auto it = made.constFind(int(design));
        if (it == made.constEnd())
            it = made.insert(int(design), std::make_shared<const Faces>(design));
        return **it;
    }
};

// Lays one page of the report out as drawing items; measuring is laying out into a list that is
// thrown away.
class Builder {
public:
    // Keeps references to the data, the setter and the list, so all three must outlive the
    // builder. The faces are looked up here, which is why callers load the fonts before making
    // one.
    Builder(const ProjectReportData& data, TextSetter& setter, QList<Item>& out)
        : d(data), setter(setter), out(out), f(Faces::of(data.settings.font)),
          brand(HexColor::color(data.settings.brandHex)) {}

    // These three return an absolute y, the place where the next part may start, while row()
    // returns a height to be added to y. Mixing the two up would shift everything below.
    double header();
    double continuation();
    double parties(double y);
    double row(const Row& row, double y);
    // Draws the foot of the page; gives the top of what it drew.
    double foot(int pageNumber, int pageCount);

private:
    // The alignment works inside `width`, while the width of the result is used as that of the
    // text itself. Right-aligned text is therefore still drawn from the left edge of its column.
    SetText text(const QString& s, const Face& face, double width, Qt::Alignment a = Qt::AlignLeft) {
        return setter.set(s, face.font, face.key, width, a);
    }
    void draw(const SetText& t, double x, double y, const QColor& color) {
        out.append({Item::Kind::text, QRectF(x, y, t.width, t.height), color, t.layout, {}});
    }
    // Draws and returns the height the text took, so callers can move y on or compare cells of
    // different heights.
    double put(const QString& s, const Face& face, double x, double y, double width,
               const QColor& color = black, Qt::Alignment a = Qt::AlignLeft) {
        const SetText t = text(s, face, width, a);
        draw(t, x, y, color);
        return t.height;
    }
    // One line, cut short with an ellipsis when it is wider than `width`.
    SetText oneLine(const QString& s, const Face& face, double width, Qt::Alignment a = Qt::AlignLeft) {
        const QFontMetricsF metrics(face.font, PageDrawing::textDevice());
        // Line feeds become spaces before measuring, so a title typed on several lines is
        // shortened as one line instead of growing past its row.
        QString single = withoutCarriageReturns(s);
        single.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text(metrics.elidedText(single, Qt::ElideRight, width), face, width, a);
    }
    void fill(const QRectF& rect, const QColor& color, Item::Kind kind = Item::Kind::fill) {
        out.append({kind, rect, color, nullptr, {}});
    }
    // A caption in capitals in the brand colour, with its 2 points below.
    double label(const QString& s, double x, double y, double width) {
        return put(s.toUpper(), f.label, x, y, width, brand) + 2;
    }
    double stats(double y);
    double task(const Row& row, double y);
    double markedLine(const QString& mark, bool boldMark, const QColor& markColor, const QString& title,
                      const QString& state, double y);

    const ProjectReportData& d;
    TextSetter& setter;
    QList<Item>& out;
    const Faces& f;
    QColor brand;
};

// Draws the top of page 1: a brand bar, the titles at the right, and the logo or business name at
// the left. Both sides start at y 38 and the taller one sets the end: a 50 point logo beside 42
// points of titles gives 38 + 50 + 14 = 102.
double Builder::header() {
    fill(QRectF(0, 0, PageDrawing::width, 8), brand);
    const double top = 8 + 30;
    const SetText title = text(QStringLiteral("PROJECT REPORT"), f.title, contentWidth, Qt::AlignRight);
    const SetText name = text(d.project.name, f.projectName, contentWidth, Qt::AlignRight);
    // The 3 points between the title and the project name are repeated in the draw call below; the
    // two must stay equal for the height to be right.
    const double titleHeight = title.height + 3 + name.height;
    const double titleWidth = std::max(title.width, name.width);
    draw(title, margin, top, brand);
    draw(name, margin, top + title.height + 3, black);

    double logoHeight = 0;
    QImage logo;
    if (d.settings.logo)
        logo = QImage::fromData(*d.settings.logo);
    // A missing logo and image data that can't be decoded both leave a null image, and the
    // business name takes its place.
    if (!logo.isNull()) {
        // The logo is scaled to fit a box of 150 by 52 with its proportions kept, and a small one
        // is enlarged: 300 by 100 becomes 150 by 50.
        const QSizeF size = QSizeF(logo.size()).scaled(QSizeF(150, 52), Qt::KeepAspectRatio);
        out.append({Item::Kind::image, QRectF(QPointF(margin, top), size), {}, nullptr, logo});
        logoHeight = size.height();
    } else {
        // The name gets what the titles leave, less 8 points: titles 220 wide leave 515 - 220 - 8
        // = 287. The floor of 40 keeps the width positive when a long project name fills the line.
        logoHeight = put(d.settings.businessName, f.logoName, margin, top,
                         std::max(40.0, contentWidth - titleWidth - 8), brand);
    }
    return top + std::max(logoHeight, titleHeight) + 14;
}

// The smaller header of later pages. The title is set first because the business name gets only
// the width it leaves; the two are then centred on each other, and the taller one sets the height.
double Builder::continuation() {
    fill(QRectF(0, 0, PageDrawing::width, 4), brand);
    const double top = 4 + 28;
    const SetText title =
        text(QStringLiteral("Project report \u00b7 ") + d.project.name + QStringLiteral(" (continued)"),
             f.continuedTitle, contentWidth, Qt::AlignRight);
    const SetText name =
        text(d.settings.businessName, f.continuedName, std::max(40.0, contentWidth - title.width - 8));
    const double height = std::max(title.height, name.height);
    draw(name, margin, top + (height - name.height) / 2, brand);
    draw(title, margin, top + (height - title.height) / 2, black);
    return top + height + 14;
}

// Three columns side by side under the header: client at x 40 and 175 wide, sender at 235, dates
// at 405, the last two 150 wide. Each keeps its own y, and the longest decides where the rows
// begin.
double Builder::parties(double y) {
    y += 14;
    constexpr double datesX = margin + contentWidth - sideColumn;
    constexpr double fromX = datesX - columnGap - sideColumn;
    constexpr double clientWidth = fromX - columnGap - margin;
    // Lines of a column, `spacing` apart.
    struct Column {
        double y;
        double spacing;
        bool first = true;
        // Gives the y of the next line and adds the spacing before every line but the first, so a
        // column has no space left over at its end.
        double next() {
            if (!first)
                y += spacing;
            first = false;
            return y;
        }
    };

    Column client{y, 2};
    // next() moves y itself, and += reads y only after the right side has run, so spacing and
    // height both count. From y 100, a label 12 high ends at 112; the next line starts at 114 and,
    // 14 high, ends at 128.
    client.y += label(QStringLiteral("Prepared for"), margin, client.next(), clientWidth);
    client.y += put(d.client ? d.client->name : QStringLiteral("\u2014"), f.partyName, margin, client.next(),
                    clientWidth);
    if (d.client) {
        // The first contact with the primary role wins, then the client's billing contact; with
        // neither, the client's name stands alone.
        std::optional<Contact> contact;
        for (const Contact& c : d.client->contacts)
            if (c.role == ContactRole::primary) {
                contact = c;
                break;
            }
        if (!contact)
            contact = d.client->billingContact();
        if (contact)
            client.y += put(contact->name, f.body, margin, client.next(), clientWidth);
    }

    Column from{y, 2};
    from.y += label(QStringLiteral("From"), fromX, from.next(), sideColumn);
    from.y += put(d.settings.businessName, f.partyName, fromX, from.next(), sideColumn);
    // An empty email or phone is skipped before next() is called, so it leaves no gap.
    for (const QString& line : {d.settings.email, d.settings.phone})
        if (!line.isEmpty())
            from.y += put(line, f.body, fromX, from.next(), sideColumn);

    Column dates{y, 6};
    auto group = [&](const QString& caption, const QString& value) {
        // Within a group the caption and value are placed with `at`, apart from the column's 6
        // point spacing, which comes only between groups. dates.y is then set to the value's
        // bottom, not added to.
        double at = dates.next();
        at += label(caption, datesX, at, sideColumn) + 1;
        dates.y = at + put(value, f.body, datesX, at, sideColumn);
    };
    group(QStringLiteral("Report date"), DocumentDate::longDate(d.reportDate));
    group(QStringLiteral("Period"), DocumentDate::abbreviatedDate(d.from) + QStringLiteral(" \u2013 ") +
                                        DocumentDate::abbreviatedDate(d.to));
    return std::max({client.y, from.y, dates.y}) + 18;
}

double Builder::stats(double y) {
    struct Tile {
        QString value;
        QString caption;
    };
    QList<Tile> tiles{{Fmt::hours(d.totalHours), QStringLiteral("Total time")},
                      {QString::number(d.done.size()), d.done.size() == 1
                                                           ? QStringLiteral("Task completed")
                                                           : QStringLiteral("Tasks completed")}};
    // A project without milestones gets two tiles instead of "0 of 0".
    const QList<Milestone>& milestones = d.project.milestones;
    if (!milestones.isEmpty()) {
        const auto reached =
            std::count_if(milestones.begin(), milestones.end(), [](const Milestone& m) { return m.done; });
        tiles << Tile{QStringLiteral("%1 of %2").arg(reached).arg(milestones.size()),
                      QStringLiteral("Milestones reached")};
    }
    // The tiles share the content width equally: two are (515 - 8) / 2 = 253.5 wide, three are
    // (515 - 16) / 3, about 166.3. The text gets 20 less, for 10 points of padding on each side.
    const double width = (contentWidth - cellGap * (tiles.size() - 1)) / tiles.size();
    double x = margin;
    for (const Tile& tile : std::as_const(tiles)) {
        const SetText value = text(tile.value, f.statValue, width - 20);
        const SetText caption = text(tile.caption, f.statCaption, width - 20);
        const double height = 10 + value.height + 2 + caption.height + 10;
        // Each tile is centred in a band of 56 points, so one 44 high starts 6 below y. The row
        // takes 64 whatever the tiles measure, which leaves 8 under the band.
        const double top = y + (56 - height) / 2;
        fill(QRectF(x, top, width, height), faded(brand, 0.07), Item::Kind::rounded);
        draw(value, x + 10, top + 10, brand);
        draw(caption, x + 10, top + 10 + value.height + 2, secondary);
        x += width + cellGap;
    }
    return 64;
}

// One finished task, as tall as its tallest cell plus 3 points above and below, so a long title
// wraps and makes the row higher. Without task hours the time column goes and the date moves to
// the right edge, from x 427 to 485, dimmed and right-aligned.
double Builder::task(const Row& row, double y) {
    const bool hours = d.options.taskHours;
    const double right = margin + contentWidth;
    const double dateX = hours ? right - timeColumn - cellGap - dateColumn : right - dateColumn;
    const SetText check = text(QStringLiteral("\u2713"), f.bold, contentWidth);
    const double titleX = margin + check.width + 5;
    // The title ends 8 points before the date: with hours shown and a tick 8 wide it starts at 40
    // + 8 + 5 = 53 and gets 427 - 8 - 53 = 366.
    const double titleWidth = dateX - cellGap - titleX;
    const double top = y + 3;
    draw(check, margin, top, brand);
    // The put() calls inside std::max draw the cells as well as measure them, so none can be
    // dropped as a mere measurement.
    double height = std::max(check.height, put(row.task.title, f.body, titleX, top, titleWidth));
    const QString date =
        row.task.date ? DocumentDate::abbreviatedDate(*row.task.date) : QStringLiteral("\u2014");
    if (hours) {
        height = std::max(height, put(date, f.body, dateX, top, dateColumn));
        // Zero hours show as a dash rather than as a time.
        const QString time = row.task.hours > 0 ? Fmt::hours(row.task.hours) : QStringLiteral("\u2014");
        height =
            std::max(height, put(time, f.body, right - timeColumn, top, timeColumn, black, Qt::AlignRight));
    } else {
        height = std::max(height, put(date, f.body, dateX, top, dateColumn, secondary, Qt::AlignRight));
    }
    const double total = height + 6;
    // The hairline lies inside the row's own height, on its last half point, so it adds nothing to
    // the total.
    fill(QRectF(margin, y + total - 0.5, contentWidth, 0.5), faded(black, 0.07));
    return total;
}

// Shared by milestones, requirements and open tasks: a mark, a title and a state on one line of
// fixed height. Title and state are shortened rather than wrapped, which is what lets the height
// stay 17.
double Builder::markedLine(const QString& mark, bool boldMark, const QColor& markColor, const QString& title,
                           const QString& state, double y) {
    constexpr double height = 17;
    const SetText markText = text(mark, boldMark ? f.bold : f.body, markColumn, Qt::AlignHCenter);
    const SetText stateText = oneLine(state, f.body, contentWidth / 2, Qt::AlignRight);
    const double titleX = margin + markColumn + 6;
    // The state is set first, in at most half the width, and the title gets the rest: a state 60
    // wide leaves 555 - 60 - 8 - 58 = 429.
    const double titleWidth = margin + contentWidth - stateText.width - cellGap - titleX;
    const SetText titleText = oneLine(title, f.body, std::max(20.0, titleWidth));
    auto middle = [&](const SetText& t) { return y + (height - t.height) / 2; };
    draw(markText, margin, middle(markText), markColor);
    draw(titleText, titleX, middle(titleText), black);
    draw(stateText, margin + contentWidth / 2, middle(stateText), secondary);
    return height;
}

// Draws a row with its top at y and returns its height. No height depends on y, which is what lets
// rowHeight() measure at 0. Any change to a height here reaches fit() through that function.
double Builder::row(const Row& row, double y) {
    const double right = margin + contentWidth;
    switch (row.kind) {
    case Kind::heading: {
        const SetText t = text(row.text, f.heading, contentWidth);
        // The text hangs from the rule, not from y: the rule starts 28.5 below y and the text ends
        // 3 above it, so the free space of the 30 points falls above the heading.
        const double rule = y + 30 - 1.5;
        draw(t, margin, rule - 3 - t.height, black);
        fill(QRectF(margin, rule, contentWidth, 1.5), brand);
        return 30;
    }
    case Kind::text:
        // The 6 points are 3 above and 3 below the text. splitText() counts the same 6, so the two
        // must change together.
        return put(withoutCarriageReturns(row.text), f.body, margin, y + 3, contentWidth) + 6;
    case Kind::task:
        return task(row, y);
    case Kind::other: {
        const SetText left = text(QStringLiteral("Other project work (planning, meetings, admin)"), f.body,
                                  contentWidth - hoursColumn - cellGap);
        const SetText value = text(Fmt::hours(row.hours), f.body, hoursColumn, Qt::AlignRight);
        draw(left, margin, y + (20 - left.height) / 2, secondary);
        draw(value, right - hoursColumn, y + (20 - value.height) / 2, black);
        return 20;
    }
    case Kind::total: {
        fill(QRectF(margin, y, contentWidth, 0.8), faded(black, 0.25));
        const SetText left = text(QStringLiteral("Total time"), f.bold, contentWidth - hoursColumn - cellGap);
        // The total comes from the report data; the row's own hours are not used for this kind.
        const SetText value = text(Fmt::hours(d.totalHours), f.bold, hoursColumn, Qt::AlignRight);
        draw(left, margin, y + (20 - left.height) / 2, black);
        draw(value, right - hoursColumn, y + (20 - value.height) / 2, black);
        return 20;
    }
    case Kind::milestone: {
        const Milestone& m = row.milestone;
        return markedLine(m.done ? QStringLiteral("\u2713") : QStringLiteral("\u25cb"), true,
                          m.done ? brand : secondary, m.title,
                          m.done ? QStringLiteral("Reached")
                                 : QStringLiteral("Due ") + DocumentDate::abbreviatedDate(m.dueDate),
                          y);
    }
    case Kind::requirement:
        return markedLine(row.done ? QStringLiteral("\u2713") : QStringLiteral("\u25cb"), true,
                          row.done ? brand : secondary, row.requirement.text,
                          row.requirement.owner == RequirementOwner::team ? QStringLiteral("From us")
                                                                          : QStringLiteral("From you"),
                          y);
    case Kind::open:
        return markedLine(QStringLiteral("\u25cb"), false, secondary, row.open.title, row.open.status, y);
    case Kind::stats:
        return stats(y);
    case Kind::taskHeader: {
        // The same x as in task() with hours shown: 555 - 50 - 8 - 70 = 427.
        const double dateX = right - timeColumn - cellGap - dateColumn;
        const SetText taskHead = text(QStringLiteral("TASK"), f.columnHead, dateX - cellGap - margin);
        const SetText dateHead = text(QStringLiteral("COMPLETED"), f.columnHead, dateColumn);
        const SetText timeHead = text(QStringLiteral("TIME"), f.columnHead, timeColumn, Qt::AlignRight);
        const double top = y + (20 - taskHead.height) / 2;
        draw(taskHead, margin, top, secondary);
        draw(dateHead, dateX, top, secondary);
        draw(timeHead, right - timeColumn, top, secondary);
        return 20;
    }
    case Kind::gap:
        return 8;
    }
    // Reached only by a kind outside the enum; each named kind returns in the switch.
    return 0;
}

double Builder::foot(int pageNumber, int pageCount) {
    const SetText line = text(QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount), f.pageLine,
                              contentWidth, Qt::AlignRight);
    double top = contentBottom - line.height;
    draw(line, margin, top, secondary);
    top -= 4;
    if (pageNumber == pageCount && !d.settings.invoiceFooter.isEmpty()) {
        const SetText footer =
            text(withoutCarriageReturns(d.settings.invoiceFooter), f.footer, contentWidth, Qt::AlignHCenter);
        top -= footer.height;
        draw(footer, margin, top, secondary);
    }
    return top;
}

} // namespace ProjectReportPageFaces

using ProjectReportPageFaces::Builder;

// The foot is laid out before the rows because its top is the limit they are checked against. The
// header and foot items thus stand before the rows in the list.
PageDrawing ProjectReportPage::layout(TextSetter& setter) const {
    DocumentFonts::load();
    QList<Item> items;
    Builder build(*data, setter, items);
    double y = (pageNumber == 1 ? build.header() : build.continuation()) + 8;
    if (pageNumber == 1)
        y = build.parties(y);
    const double bottom = build.foot(pageNumber, pageCount);
    // Rows are drawn only above the foot: a row that reaches into it was never placed here by
    // fit(), short of a single row taller than the whole page, which is cut at the foot.
    const qsizetype firstRow = items.size();
    for (const ProjectReportData::Row& row : rows)
        y += build.row(row, y);
    // Starts at firstRow so that the header and the foot, which itself lies at or below `bottom`,
    // are kept. The test looks at an item's top edge and removes whole items.
    items.erase(std::remove_if(items.begin() + firstRow, items.end(),
                               [bottom](const Item& item) { return item.rect.top() >= bottom; }),
                items.end());
    return PageDrawing::of(std::move(items));
}

// Lays the page out anew on every call; nothing is kept between calls.
void ProjectReportPage::paint(QPainter& painter, TextSetter& setter) const {
    layout(setter).paint(painter);
}

// Must follow the same steps as layout(), the 8 points after the header included, or fit() would
// pack rows for a different space. Every page number but 1 gives the same result, as
// continuation() doesn't depend on it.
double ProjectReportPage::rowsTop(const ProjectReportData& data, int pageNumber, TextSetter& setter) {
    DocumentFonts::load();
    QList<Item> scratch;
    Builder build(data, setter, scratch);
    const double y = (pageNumber == 1 ? build.header() : build.continuation()) + 8;
    return pageNumber == 1 ? build.parties(y) : y;
}

double ProjectReportPage::rowsBottom(const ProjectReportData& data, bool lastPage, TextSetter& setter) {
    DocumentFonts::load();
    QList<Item> scratch;
    // The page number's digits barely change its height; 1 of 2 or 1 of 1 pick the footer or not.
    return Builder(data, setter, scratch).foot(1, lastPage ? 1 : 2);
}

// Draws the row into a list that is dropped and keeps only the height.
double ProjectReportPage::rowHeight(const ProjectReportData& data, const ProjectReportData::Row& row,
                                    TextSetter& setter) {
    DocumentFonts::load();
    QList<Item> scratch;
    return Builder(data, setter, scratch).row(row, 0);
}

std::pair<QString, QString> ProjectReportPage::splitText(const ProjectReportData& data, const QString& text,
                                                         double height, TextSetter& setter) {
    DocumentFonts::load();
    const QString plain = withoutCarriageReturns(text);
    const ProjectReportPageFaces::Faces& f = ProjectReportPageFaces::Faces::of(data.settings.font);
    // Set with the same face, width and alignment as a text row in row(), so the lines found here
    // are the lines that will be drawn.
    const SetText set = setter.set(plain, f.body.font, f.body.key, contentWidth, Qt::AlignLeft);
    const QTextLayout& layout = *set.layout;
    int fitting = 1;
    while (fitting < layout.lineCount()) {
        const QTextLine next = layout.lineAt(fitting);
        if (next.y() + next.height() + 6 > height)
            break;
        ++fitting;
    }
    if (fitting >= layout.lineCount())
        return {plain, QString()};
    // A position in the layout's text is used as one in `plain`, so the setter must keep the two
    // the same character for character.
    const int cut = layout.lineAt(fitting).textStart();
    QString first = plain.left(cut);
    // The line feed that ended the page's last paragraph is not carried over as an empty line.
    if (first.endsWith(QLatin1Char('\n')))
        first.chop(1);
    return {first, plain.mid(cut)};
}

// Works in two passes: first every page is packed to the foot without the business footer, then
// the last page is packed again to the higher foot with it. `estimated` must hold at least one
// page, as paginate() gives, because the second pass reads the last page.
QList<ProjectReportData::Page> ProjectReportPage::fit(const ProjectReportData& data,
                                                      const QList<ProjectReportData::Page>& estimated,
                                                      TextSetter& setter) {
    const double laterTop = rowsTop(data, 2, setter);
    const double firstTop = rowsTop(data, 1, setter);
    const double bottom = rowsBottom(data, false, setter);
    auto heightOf = [&](const Row& row) { return rowHeight(data, row, setter); };

    // Fills a page from `rows` within `room`; what doesn't fit is returned in order.
    auto fill = [&](const QList<Row>& rows, double room, ProjectReportData::Page& page) {
        double used = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const double h = heightOf(rows[i]);
            if (used + h <= room) {
                page << rows[i];
                used += h;
                continue;
            }
            if (page.isEmpty()) {
                // Text is split only when it would be first on the page; below other rows it moves
                // on whole. The rest goes in front of the remaining rows, to keep the reading
                // order.
                if (rows[i].kind == Kind::text) {
                    const auto [first, rest] = splitText(data, rows[i].text, room, setter);
                    page << Row::paragraph(first);
                    QList<Row> carry = rows.mid(i + 1);
                    if (!rest.isEmpty())
                        carry.prepend(Row::paragraph(rest));
                    return carry;
                }
                // Taller than a page and not text: alone on its page, cut at the foot.
                page << rows[i];
                return rows.mid(i + 1);
            }
            qsizetype from = i;
            // A heading at the end of the page goes along with the row that didn't fit. A heading
            // alone on the page stays: taking it away would leave the page empty and hand the same
            // rows back again.
            if (page.size() > 1 && page.last().kind == Kind::heading) {
                page.removeLast();
                --from;
            }
            return rows.mid(from);
        }
        return QList<Row>();
    };

    QList<ProjectReportData::Page> pages;
    QList<Row> carry;
    // Carried rows go ahead of the next estimated page, and the loop runs on past the estimate
    // until none are left. If B doesn't fit in pages [A, B] and [C], the result is [A] and [B, C];
    // C is never pulled up to fill a gap.
    for (qsizetype i = 0; i < estimated.size() || !carry.isEmpty(); ++i) {
        QList<Row> rows = carry;
        if (i < estimated.size())
            rows << estimated[i];
        ProjectReportData::Page page;
        const double top = pages.isEmpty() ? firstTop : laterTop;
        carry = fill(rows, bottom - top, page);
        pages << page;
    }

    // The business footer stands on the last page only: when the last page's rows reach into it,
    // the rows that don't fit start one more page.
    const double lastBottom = rowsBottom(data, true, setter);
    // The two limits differ only when there is a business footer, so without one this pass is
    // skipped.
    if (lastBottom < bottom) {
        for (;;) {
            const double top = pages.size() == 1 ? firstTop : laterTop;
            // A copy, since the last page is replaced below with the part that fits. What is left
            // over becomes the new last page and is tested in the next round, until nothing is
            // left over.
            const QList<Row> rows = pages.last();
            ProjectReportData::Page page;
            const QList<Row> over = fill(rows, lastBottom - top, page);
            if (over.isEmpty())
                break;
            pages.last() = page;
            pages << over;
        }
    }
    return pages;
}
