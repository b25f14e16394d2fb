/*
 * Turns one page of an invoice or quote into a list of positioned fills, texts, images and a
 * stamp, and paints that list onto a QPainter. PageDrawing::layout() loads the fonts and runs a
 * PageBuilder, which stacks the page's blocks downwards, each block taking the y it starts at and
 * giving back the y it ends at. Text goes through a TextSetter, which keeps what it has laid out,
 * so trial layouts of the same page reuse it. A page that outgrows the caller's limit comes back
 * with infinite height and an incomplete or unusable list. paint() draws items in list order, so a
 * background has to be appended before what stands on it.
 */
#include "documents/core/PageDrawing.h"

#include "documents/core/DocumentDate.h"
#include "documents/core/DocumentFonts.h"
#include "model/core/Currency.h"
#include "model/core/Fmt.h"
#include "ui/core/HexColor.h"
#include "ui/core/StatusColors.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Pagination lays out trial pages again and again with the same logo: it is decoded once.
QImage pageDrawingLogo(const QByteArray& bytes) {
    // One entry per thread. The sharing test is a quick pointer check that spares comparing the
    // bytes when the same QByteArray comes back. Bytes that don't decode are remembered too, as a
    // null image, which header() treats as having no logo.
    static thread_local QByteArray lastBytes;
    static thread_local QImage lastImage;
    if (!lastBytes.isSharedWith(bytes) && lastBytes != bytes) {
        lastBytes = bytes;
        lastImage = QImage::fromData(bytes);
    }
    return lastImage;
}

// Text is laid out for a 72-dpi device, so a 10-point font is 10 units tall like the page.
const QPaintDevice* layoutDevice() {
    // Only the resolution of this image matters, so one pixel is enough. 2835 dots per metre times
    // 0.0254 metres per inch is 72.009, the nearest whole number to 72 dpi.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

constexpr double margin = 40;
constexpr double bodyWidth = PageDrawing::width - 2 * margin;
// The space between neighbouring blocks of the page, in both the upper group and the one at the
// foot; build() also puts it between the two groups.
constexpr double blockGap = 18;
constexpr double bottomPadding = 30;

const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor secondary(0, 0, 0, 128); // the dimmed label colour of the light appearance
// Stamps are printed on white paper: the light values, whatever the screen shows.
const QColor systemBlue = StatusColors::light(StatusColor::blue);
const QColor systemRed = StatusColors::light(StatusColor::red);
const QColor systemGreen = StatusColors::light(StatusColor::green);

// Takes the colour by value, so the shared constants above keep their own alpha.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// Named, not anonymous: PageBuilder, which the page befriends, holds them.
namespace PageDrawingFaces {

using Face = DocumentFonts::Face;

// The page's text styles: those in the document design follow Settings.font, the rest stay in
// the default design.
struct Faces {
    Face body, label, logoName, title, number, continuedName, continuedTitle, partyName, tableHeader, totals,
        totalsBold, stamp, notesTitle, notes, footer, pageLine;

    // `minimal` changes nothing but the title size, 16 instead of 22 points; every other face
    // depends on `design` alone or on neither.
    Faces(DocumentFont design, bool minimal) {
        using DocumentFonts::font;
        const DocumentFont plain = DocumentFont::system;
        body = Face(font(design, 10));
        label = Face(font(plain, 8, QFont::DemiBold, 0.8));
        logoName = Face(font(design, 18, QFont::Bold));
        title = Face(font(design, minimal ? 16 : 22, QFont::Bold, 1.5));
        number = Face(font(plain, 11, QFont::Medium));
        continuedName = Face(font(plain, 11, QFont::DemiBold));
        continuedTitle = Face(font(plain, 10));
        partyName = Face(font(plain, 11, QFont::DemiBold));
        tableHeader = Face(font(plain, 8.5, QFont::DemiBold));
        totals = Face(font(design, 10));
        totalsBold = Face(font(design, 12, QFont::Bold));
        stamp = Face(font(plain, 30, QFont::Black));
        notesTitle = Face(font(plain, 9, QFont::DemiBold));
        notes = Face(font(plain, 9.5));
        footer = Face(font(plain, 9));
        pageLine = Face(font(plain, 8.5));
    }

    // Makes each combination once and keeps it for the life of the process. The key gives every
    // design two neighbouring numbers: design 1 is 2 without minimal and 3 with it. The faces sit
    // behind a shared_ptr, so the reference a PageBuilder holds stays valid when the hash grows
    // and moves its entries.
    static const Faces& of(DocumentFont design, bool minimal) {
        static QHash<int, std::shared_ptr<const Faces>> made;
        const int key = int(design) * 2 + (minimal ? 1 : 0);
        auto it = made.constFind(key);
        if (it == made.constEnd())
            it = made.insert(key, std::make_shared<const Faces>(design, minimal));
        return **it;
    }
};

} // namespace PageDrawingFaces

using PageDrawingFaces::Face;
using PageDrawingFaces::Faces;

namespace {

// QTextLayout breaks lines at the Unicode line separator, not at "\n". The "\r\n" pair has to go
// first: replaced one character at a time, "a\r\nb" would get two breaks and an empty line
// between.
QString prepared(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    out.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return out;
}

// Items of a vertical stack: `spacing` between neighbours, none before the first.
struct Stack {
    // The bottom of what is stacked so far. Callers write `stack.y += put(..., stack.next(),
    // ...)`: C++17 evaluates the right side first, so the spacing that next() adds is already in y
    // when the height is added. With y 14 and spacing 2, items 10 and 12 high start at 14 and 26,
    // and y ends at 38.
    double y;
    double spacing;
    bool first = true;
    // Gives the top of the next item and counts it as placed, so call it once per item and only
    // when something will really be drawn there; a call for nothing leaves a stray gap.
    double next() {
        if (!first)
            y += spacing;
        first = false;
        return y;
    }
};

} // namespace

// For callers without a ready key. QFont::key() builds a string on each call, which is why a Face
// carries its own.
SetText TextSetter::set(const QString& text, const QFont& font, double width, Qt::Alignment alignment) {
    return set(text, font, font.key(), width, alignment);
}

// Lays the text out once for each font, text, width and alignment, and hands the same layout to
// later callers, so it must not be changed afterwards. The width is keyed in 1/64 points, 150
// becoming 9600, so that rounding noise in a computed width doesn't miss the cache.
SetText TextSetter::set(const QString& text, const QFont& font, const QString& fontKey, double width,
                        Qt::Alignment alignment) {
    const Key key{fontKey, text, qint64(std::llround(width * 64)), int(alignment)};
    if (const auto it = m_set.constFind(key); it != m_set.constEnd())
        return *it;
    auto layout = std::make_shared<QTextLayout>(prepared(text), font, layoutDevice());
    // A word wider than the column is broken inside rather than running into the next column.
    // Design metrics keep the widths independent of the screen's hinting, so lines break at the
    // same places wherever the page is painted.
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // y grows line by line into the full height, while `natural` keeps the width of the longest
    // line, which is usually less than the width asked for.
    double y = 0;
    double natural = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        natural = std::max(natural, line.naturalTextWidth());
    }
    layout->endLayout();
    // The width given back is that of the longest line, not the column width. Right-aligned or
    // centred text is still placed within the column it was set for, so it has to be drawn at the
    // column's left edge.
    SetText out{std::move(layout), natural, y};
    m_set.insert(key, out);
    return out;
}

// Remembers the last answer only, which is enough while the same document is laid out repeatedly.
// `write` can't be compared, so `tag` must differ whenever `write` would give other text for the
// same values; linesTable() passes the currency. An empty list gives 0.
double TextSetter::widest(const QList<double>& values, const QString& tag, const QFont& font,
                          const QString& fontKey, const std::function<QString(double)>& write) {
    if (m_widest && m_widest->values == values && m_widest->tag == tag && m_widest->font == fontKey)
        return m_widest->width;
    double width = 0;
    for (const double value : values)
        width = std::max(width, set(write(value), font, fontKey, bodyWidth, Qt::AlignLeft).width);
    m_widest = Widest{values, tag, fontKey, width};
    return width;
}

// Lives for one layout() call and holds references to the document, page, setter and result, so
// these must outlive it. The block methods return the y of their bottom edge, which callers
// assign, while put() and label() return a height, which callers add.
class PageBuilder {
public:
    PageBuilder(const InvoiceDocument& document, const DocumentPage& page, TextSetter& setter, double limit,
                PageDrawing& out)
        : d(document), p(page), setter(setter), limit(limit), out(out),
          f(Faces::of(document.settings.font, document.invoice.template_ == InvoiceTemplate::minimal)),
          brand(HexColor::color(document.settings.brandHex)),
          currency(document.invoice.currency(document.settings)),
          taxWord(document.invoice.tax(document.settings)) {}

    void build();

private:
    using Kind = PageDrawing::Item::Kind;

    SetText text(const QString& s, const Face& face, double width, Qt::Alignment a = Qt::AlignLeft) {
        return setter.set(s, face.font, face.key, width, a);
    }
    // The rectangle starts at the column's left edge but is only as wide as the longest line, so
    // for right-aligned or centred text it doesn't cover the glyphs. paint() uses its top left
    // corner alone for plain text.
    void draw(const SetText& t, double x, double y, const QColor& color) {
        out.m_items.append({Kind::text, QRectF(x, y, t.width, t.height), color, t.layout, {}});
    }
    // Lays out and draws a text at (x, y); gives its height.
    double put(const QString& s, const Face& face, double x, double y, double width,
               const QColor& color = black, Qt::Alignment a = Qt::AlignLeft) {
        const SetText t = text(s, face, width, a);
        draw(t, x, y, color);
        return t.height;
    }
    void fill(const QRectF& rect, const QColor& color, Kind kind = Kind::fill) {
        out.m_items.append({kind, rect, color, nullptr, {}});
    }
    // The small upper-case group label in the brand colour, with its 2 points below.
    double label(const QString& s, double x, double y, double width) {
        return put(s.toUpper(), f.label, x, y, width, brand) + 2;
    }
    // A page that ends exactly at the limit still fits.
    bool over(double y) const { return y > limit; }

    double header();
    double continuedHeader();
    double parties(double y);
    double linesTable(double y);
    double totals(double y);
    double notes(double y);
    double closing(double y, bool& any);
    double paymentDetails(double y);
    double acceptance(double y);
    double tintedBox(double y, const std::function<double(double x, double y, double width)>& content);

    const InvoiceDocument& d;
    const DocumentPage& p;
    TextSetter& setter;
    double limit;
    PageDrawing& out;
    const Faces& f;
    QColor brand;
    QString currency;
    QString taxWord;
};

// The title and number are set right-aligned across the whole body width and drawn at the left
// margin, so they end at the right margin whatever their length. The logo or name shares their
// row, and the taller side sets the row's height.
double PageBuilder::header() {
    const InvoiceTemplate tmpl = d.invoice.template_;
    const QColor titleColor = tmpl == InvoiceTemplate::modern ? brand
                              : tmpl == InvoiceTemplate::bold ? white
                                                              : black;
    const SetText title =
        text(d.kind == DocumentKind::invoice ? QStringLiteral("INVOICE") : QStringLiteral("QUOTE"), f.title,
             bodyWidth, Qt::AlignRight);
    const SetText number = text(d.invoice.number, f.number, bodyWidth, Qt::AlignRight);
    const double titleWidth = std::max(title.width, number.width);
    const double titleHeight = title.height + 3 + number.height;

    // The logo, or the business name in its place.
    QImage logo;
    if (d.settings.logo)
        logo = pageDrawingLogo(*d.settings.logo);
    // A default QSizeF is -1 by -1, so with neither a logo nor a business name the max() below
    // leaves the row as tall as the title.
    QSizeF logoSize;
    SetText name;
    if (!logo.isNull()) {
        // Fits the logo into 150 by 52 in either direction: 600 by 100 pixels becomes 150 by 25,
        // 300 by 300 becomes 52 by 52, and a 15 by 5 one grows to 150 by 50.
        logoSize = QSizeF(logo.size()).scaled(QSizeF(150, 52), Qt::KeepAspectRatio);
    } else if (!d.settings.businessName.isEmpty()) {
        // The name gets what the title leaves, less a gap of 8, and wraps within it. A very long
        // document number can't squeeze it below 40 points.
        name = text(d.settings.businessName, f.logoName, std::max(40.0, bodyWidth - titleWidth - 8));
        logoSize = QSizeF(name.width, name.height);
    }
    const double rowHeight = std::max(logoSize.height(), titleHeight);

    double top = 0;
    double bottom = 0;
    // `top` and `bottom` are the space above and below the row. The coloured bands are appended
    // here, ahead of the logo and texts, or they would cover them. For bold the band spans both
    // paddings: a row 52 high gives 28 + 52 + 28 = 108.
    switch (tmpl) {
    case InvoiceTemplate::classic:
        top = 36, bottom = 12;
        break;
    case InvoiceTemplate::modern:
        fill(QRectF(0, 0, PageDrawing::width, 8), brand);
        top = 8 + 30, bottom = 14;
        break;
    case InvoiceTemplate::minimal:
        top = 40, bottom = 14;
        break;
    case InvoiceTemplate::bold:
        top = 28, bottom = 28;
        fill(QRectF(0, 0, PageDrawing::width, top + rowHeight + bottom), brand);
        break;
    }
    const bool centred = tmpl == InvoiceTemplate::bold;
    const double logoY = top + (centred ? (rowHeight - logoSize.height()) / 2 : 0);
    if (!logo.isNull())
        out.m_items.append({Kind::image, QRectF(QPointF(margin, logoY), logoSize), {}, nullptr, logo});
    else if (name.layout)
        draw(name, margin, logoY, tmpl == InvoiceTemplate::bold ? white : brand);
    // In the bold band the shorter side is centred against the taller; the other templates align
    // both to the top of the row.
    const double titleY = top + (centred ? (rowHeight - titleHeight) / 2 : 0);
    draw(title, margin, titleY, titleColor);
    draw(number, margin, titleY + title.height + 3, titleColor);

    double y = top + rowHeight + bottom;
    if (tmpl == InvoiceTemplate::classic) {
        fill(QRectF(margin, y, bodyWidth, 2), brand);
        y += 2;
    }
    return y;
}

// The title is measured first because the name may use only the width it leaves. An empty business
// name is still set, for its height, but not drawn.
double PageBuilder::continuedHeader() {
    const QString what =
        d.kind == DocumentKind::invoice ? QStringLiteral("Invoice ") : QStringLiteral("Quote ");
    const SetText title = text(what + d.invoice.number + QStringLiteral(", continued"), f.continuedTitle,
                               bodyWidth, Qt::AlignRight);
    const SetText name =
        text(d.settings.businessName, f.continuedName, std::max(40.0, bodyWidth - title.width - 8));
    const double top = 36;
    const double rowHeight = std::max(name.height, title.height);
    if (!d.settings.businessName.isEmpty())
        draw(name, margin, top + (rowHeight - name.height) / 2, black);
    draw(title, margin, top + (rowHeight - title.height) / 2, black);
    return top + rowHeight + 12;
}

// Columns are placed from the right edge inwards: dates 110 wide, sender 170, and the client gets
// the rest, with 20 between them, so bodyWidth - 320. Each column has its own stack from the same
// top, and the tallest decides where the block ends.
double PageBuilder::parties(double y) {
    y += 14;
    constexpr double datesWidth = 110;
    constexpr double fromWidth = 170;
    constexpr double datesX = margin + bodyWidth - datesWidth;
    constexpr double fromX = datesX - 20 - fromWidth;
    constexpr double billedWidth = fromX - 20 - margin;

    // Bill to / Quote for.
    Stack billed{y, 2};
    billed.y += label(d.kind == DocumentKind::quote ? QStringLiteral("Quote for") : QStringLiteral("Bill to"),
                      margin, billed.next(), billedWidth);
    billed.y +=
        put(d.client ? d.client->name : QStringLiteral("—"), f.partyName, margin, billed.next(), billedWidth);
    if (d.client) {
        if (const auto contact = d.client->billingContact()) {
            billed.y += put(contact->name, f.body, margin, billed.next(), billedWidth);
            billed.y += put(contact->email, f.body, margin, billed.next(), billedWidth);
        }
        if (!d.client->address.isEmpty())
            billed.y += put(d.client->address, f.body, margin, billed.next(), billedWidth);
        if (!d.client->vatNumber.isEmpty())
            billed.y += put(taxWord + QStringLiteral(": ") + d.client->vatNumber, f.body, margin,
                            billed.next(), billedWidth);
    }

    // From.
    const Settings& s = d.settings;
    Stack from{y, 2};
    from.y += label(QStringLiteral("From"), fromX, from.next(), fromWidth);
    from.y += put(s.businessName, f.partyName, fromX, from.next(), fromWidth);
    // A prefixed line becomes an empty string when its value is missing, so the loop below drops
    // it instead of printing a bare "Company no. ".
    const QStringList lines{s.address, s.email, s.phone,
                            s.vatNumber.isEmpty() ? QString() : taxWord + QStringLiteral(": ") + s.vatNumber,
                            s.companyNumber.isEmpty() ? QString()
                                                      : QStringLiteral("Company no. ") + s.companyNumber};
    for (const QString& line : lines)
        if (!line.isEmpty())
            from.y += put(line, f.body, fromX, from.next(), fromWidth);

    // The dates column.
    Stack dates{y, 6};
    // Sets dates.y outright instead of adding to it, since the label and value are one item of the
    // stack. The value starts 3 points under its label, 2 from label() and 1 here, and the next
    // pair 6 below.
    auto meta = [&](const QString& name, const QString& value) {
        double at = dates.next();
        at += label(name, datesX, at, datesWidth) + 1;
        dates.y = at + put(value, f.body, datesX, at, datesWidth);
    };
    meta(QStringLiteral("Issue date"), DocumentDate::longDate(d.invoice.issueDate));
    meta(d.kind == DocumentKind::quote ? QStringLiteral("Valid until") : QStringLiteral("Due date"),
         DocumentDate::longDate(d.invoice.dueDate));
    if (d.project) {
        meta(QStringLiteral("Project"), d.project->name);
        if (d.project->number)
            meta(QStringLiteral("Job ref"), *d.project->number);
    }
    return std::max({billed.y, from.y, dates.y});
}

// Works out the column positions from the right edge leftwards, then draws the header row and this
// page's rows. The description takes whatever the other columns leave.
double PageBuilder::linesTable(double y) {
    const bool tax = d.hasTaxColumn();
    // 40 or 64 points, wider where one word of the tax word is wider still, so that the header
    // breaks between words ("Consumption / tax"), never inside one ("Consumptio / n tax").
    double taxWidth = taxWord.size() < 5 ? 40 : 64;
    // Each word is measured across the full body width, so it stays on one line, and rounded up so
    // that a fraction of a point can't force a break.
    for (const QString& word : taxWord.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        taxWidth = std::max(taxWidth, std::ceil(text(word, f.tableHeader, bodyWidth).width));
    constexpr double inner = bodyWidth - 16;
    constexpr double spacing = 8;
    const double amountX = margin + 8 + inner - 80;
    // Without a tax column taxX falls on amountX, so the price column closes up with one formula
    // for both cases. With a 75-point price it starts 83 left of the amount, or 131 left with a
    // 40-point tax column.
    const double taxX = tax ? amountX - spacing - taxWidth : amountX;
    // 75 points, wider when a price of the document needs it (four decimals of a large price),
    // so that no price breaks over two lines; the description gives up the room.
    QList<double> prices;
    // Takes the prices of the whole document, not of this page's rows, so the columns stand at the
    // same x on every page.
    prices.reserve(d.invoice.lines.size());
    for (const InvoiceLine& line : d.invoice.lines)
        prices.append(line.unitPrice);
    const double widestPrice = setter.widest(prices, currency, f.body.font, f.body.key, [this](double price) {
        return Fmt::unitPrice(price, currency);
    });
    // A widest price of 62.3 gives 75, 90.2 gives 91, and 150 is held at 135 so that the
    // description keeps some room; such a price wraps.
    const double priceWidth = std::clamp(std::ceil(widestPrice), 75.0, 135.0);
    const double priceX = taxX - spacing - priceWidth;
    const double quantityX = priceX - spacing - 40;
    // With no tax column and a 75-point price this comes to bodyWidth - 235.
    const double descriptionWidth = quantityX - spacing - (margin + 8);

    // Header row.
    const bool branded =
        d.invoice.template_ == InvoiceTemplate::modern || d.invoice.template_ == InvoiceTemplate::bold;
    const QColor headerText = branded ? white : black;
    struct Cell {
        QString text;
        double x;
        double width;
        Qt::Alignment alignment;
    };
    QList<Cell> heads{{QStringLiteral("Description"), margin + 8, descriptionWidth, Qt::AlignLeft},
                      {QStringLiteral("Qty"), quantityX, 40, Qt::AlignRight},
                      {QStringLiteral("Price"), priceX, priceWidth, Qt::AlignRight}};
    if (tax)
        heads.append({taxWord, taxX, taxWidth, Qt::AlignRight});
    heads.append({QStringLiteral("Amount"), amountX, 80, Qt::AlignRight});
    QList<SetText> set;
    double headHeight = 0;
    // All heads are set before any is drawn: the band needs the height of the tallest, and it has
    // to be appended before the texts that lie on it.
    for (const Cell& cell : heads) {
        set.append(text(cell.text, f.tableHeader, cell.width, cell.alignment));
        headHeight = std::max(headHeight, set.last().height);
    }
    fill(QRectF(margin, y, bodyWidth, headHeight + 12), branded ? brand : withAlpha(black, 0.06));
    for (qsizetype i = 0; i < heads.size(); ++i)
        draw(set[i], heads[i].x, y + 6 + (headHeight - set[i].height) / 2, headerText);
    y += headHeight + 12;

    // One row per page row, cells aligned to their tops.
    for (const DocumentRow& row : p.rows) {
        // A row without text is set as a single space, so it still takes a line's height. `h`
        // becomes the tallest cell of the row.
        double h = put(row.text.isEmpty() ? QStringLiteral(" ") : row.text, f.body, margin + 8, y + 6,
                       descriptionWidth);
        // Rows that carry no invoice line print their text alone, with the number columns left
        // blank.
        if (row.line) {
            const InvoiceLine& line = *row.line;
            h = std::max(
                h, put(Fmt::number(line.quantity), f.body, quantityX, y + 6, 40, black, Qt::AlignRight));
            h = std::max(h, put(Fmt::unitPrice(line.unitPrice, currency), f.body, priceX, y + 6, priceWidth,
                                black, Qt::AlignRight));
            if (tax)
                h = std::max(h, put(Fmt::number(line.vatRate) + QLatin1Char('%'), f.body, taxX, y + 6,
                                    taxWidth, black, Qt::AlignRight));
            h = std::max(h, put(Fmt::money(line.quantity * line.unitPrice, currency), f.body, amountX, y + 6,
                                80, black, Qt::AlignRight));
        }
        y += h + 12;
        // The hairline lies inside the row's own height, ending at y, so it adds nothing to the
        // table.
        fill(QRectF(margin, y - 0.5, bodyWidth, 0.5), withAlpha(black, 0.08));
        // Once past the limit the page is lost anyway: build() makes the same test and reports
        // infinite height, so the rows left out don't matter.
        if (over(y))
            return y;
    }
    return y;
}

double PageBuilder::totals(double y) {
    // The stamp slot.
    QString word;
    QColor color;
    // An invoice that is being measured gets a stamp whatever its status, so the height found has
    // room for one. This test comes first and therefore wins over void and paid.
    const auto status = d.stampStatus();
    if ((d.kind == DocumentKind::invoice && d.measuring) || status == InvoiceStatus::sent)
        word = QStringLiteral("SENT"), color = systemBlue;
    else if (status == InvoiceStatus::void_)
        word = QStringLiteral("VOID"), color = systemRed;
    else if (status == InvoiceStatus::paid)
        word = QStringLiteral("PAID"), color = systemGreen;
    double slot = 0;
    if (!word.isEmpty()) {
        const SetText stamp = text(word, f.stamp, bodyWidth);
        const QColor faded = withAlpha(color, 0.55);
        // The box is 20 wider than the word, and paint() sets the word 10 in from its left side.
        // The rectangle is the upright one; paint() turns it about its centre.
        out.m_items.append({Kind::stamp,
                            QRectF(margin + 70, y + 14, stamp.width + 20, stamp.height),
                            faded,
                            stamp.layout,
                            {}});
        slot = 14 + stamp.height;
    }

    // The amounts column.
    constexpr double columnWidth = 210;
    constexpr double x = margin + bodyWidth - columnWidth;
    Stack rows{y, 4};
    // Name and amount are both set to the full column width and drawn at the same x, one aligned
    // left and one right. A bold row has 3 points of padding on each side, so its text starts 4 +
    // 3 = 7 below the row before.
    auto row = [&](const QString& name, const QString& amount, bool bold, const QColor& tint) {
        const Face& face = bold ? f.totalsBold : f.totals;
        const double pad = bold ? 3 : 0;
        const SetText left = text(name, face, columnWidth);
        const SetText right = text(amount, face, columnWidth, Qt::AlignRight);
        const double h = std::max(left.height, right.height);
        const double at = rows.next() + pad;
        draw(left, x, at + (h - left.height) / 2, tint);
        draw(right, x, at + (h - right.height) / 2, tint);
        rows.y = at + h + pad;
    };
    // The tax row appears only when the tax isn't zero. Paid and balance appear only after a
    // payment, and the minus sign is added here because the paid amount is positive.
    const Invoice& invoice = d.invoice;
    row(QStringLiteral("Subtotal"), Fmt::money(invoice.subtotal(), currency), false, black);
    if (invoice.vatTotal() != 0)
        row(taxWord, Fmt::money(invoice.vatTotal(), currency), false, black);
    row(QStringLiteral("Total"), Fmt::money(invoice.total(), currency), true, black);
    if (invoice.paid() > 0) {
        row(QStringLiteral("Paid"), QStringLiteral("\u2212") + Fmt::money(invoice.paid(), currency), false,
            black);
        row(QStringLiteral("Balance due"), Fmt::money(invoice.balance(), currency), true, brand);
    }
    // The stamp and the amounts stand side by side, so the block ends at the lower of the two.
    return std::max(y + slot, rows.y);
}

double PageBuilder::notes(double y) {
    Stack stack{y, 3};
    if (p.notesTitle)
        stack.y += put(QStringLiteral("Notes"), f.notesTitle, margin, stack.next(), bodyWidth, secondary);
    stack.y += put(p.notes, f.notes, margin, stack.next(), bodyWidth);
    return stack.y;
}

// The box has to lie under its content but gets its height from it, so an empty rectangle is
// appended first and filled in afterwards. It is found again by index, as appending the content
// can move the list's items in memory. Content that starts at y 110 and ends at 160 gives a box
// from 100 to 170.
double PageBuilder::tintedBox(double y, const std::function<double(double, double, double)>& content) {
    const qsizetype background = out.m_items.size();
    fill(QRectF(), withAlpha(brand, 0.07), Kind::rounded);
    const double bottom = content(margin + 10, y + 10, bodyWidth - 20) + 10;
    out.m_items[background].rect = QRectF(margin, y, bodyWidth, bottom - y);
    return bottom;
}

double PageBuilder::paymentDetails(double y) {
    const Settings& s = d.settings;
    return tintedBox(y, [&](double x, double top, double width) {
        Stack stack{top, 3};
        stack.y += label(QStringLiteral("How to pay"), x, stack.next(), width);
        if (!s.accountNumber.isEmpty() || !s.iban.isEmpty()) {
            const double columnWidth = (width - 24) / 2;
            // The branch code is named after the currency of the settings: "BSB" for AUD, "Bank
            // and branch" for NZD, "Sort code" for the others.
            const QString code = Currency::key(s.currencyCode);
            const QString branch = code == u"AUD"   ? QStringLiteral("BSB")
                                   : code == u"NZD" ? QStringLiteral("Bank and branch")
                                                    : QStringLiteral("Sort code");
            // Empty details are left out; the reference is printed even without a number.
            const QString reference = QStringLiteral("Reference: ");
            auto column = [&](double cx, const QList<std::pair<QString, QString>>& lines) {
                Stack c{stack.y, 2};
                c.first = true;
                for (const auto& [name, value] : lines)
                    if (!value.isEmpty() || name == reference)
                        c.y += put(name + value, f.body, cx, c.next(), columnWidth);
                return c.y;
            };
            // next() is called once for both columns, so they start level; column() reads that
            // height from stack.y.
            const double at = stack.next();
            stack.y = at;
            const double left = column(x, {{QStringLiteral("Bank: "), s.bankName},
                                           {QStringLiteral("Account name: "), s.accountName},
                                           {branch + QStringLiteral(": "), s.sortCode},
                                           {QStringLiteral("Account number: "), s.accountNumber}});
            const double right = column(x + columnWidth + 24, {{QStringLiteral("IBAN: "), s.iban},
                                                               {QStringLiteral("SWIFT/BIC: "), s.swift},
                                                               {reference, d.invoice.number}});
            // The online payment line goes below the longer column.
            stack.y = std::max(left, right);
        }
        if (!s.paymentLink.isEmpty())
            stack.y += put(QStringLiteral("Pay online: ") + s.paymentLink, f.body, x, stack.next(), width);
        return stack.y;
    });
}

double PageBuilder::acceptance(double y) {
    return tintedBox(y, [&](double x, double top, double width) {
        Stack stack{top, 3};
        stack.y += label(QStringLiteral("Accepting this quote"), x, stack.next(), width);
        stack.y +=
            put(QStringLiteral("This quote is valid until ") + DocumentDate::longDate(d.invoice.dueDate) +
                    QStringLiteral(". To go ahead, just reply to let us know, quoting ") + d.invoice.number +
                    QLatin1Char('.'),
                f.body, x, stack.next(), width);
        return stack.y;
    });
}

// `any` tells the caller whether something was drawn, read from whether the stack handed out a
// place. A quote gets the acceptance box and no payment details; an invoice without account
// number, IBAN or payment link gets no box.
double PageBuilder::closing(double y, bool& any) {
    Stack stack{y, blockGap};
    const Settings& s = d.settings;
    if (d.kind == DocumentKind::quote) {
        stack.y = acceptance(stack.next());
    } else if (!s.accountNumber.isEmpty() || !s.iban.isEmpty() || !s.paymentLink.isEmpty()) {
        stack.y = paymentDetails(stack.next());
    }
    if (!s.invoiceFooter.isEmpty())
        stack.y +=
            put(s.invoiceFooter, f.footer, margin, stack.next(), bodyWidth, secondary, Qt::AlignHCenter);
    any = !stack.first;
    return stack.y;
}

// Lays out the upper blocks in reading order, then the group at the foot. Each block after the
// parties is skipped once the page is over the limit, which saves work on trial pages that can't
// fit.
void PageBuilder::build() {
    double y = p.number == 1 ? header() : continuedHeader();
    y += d.invoice.template_ == InvoiceTemplate::bold ? 22 : 8;

    Stack upper{y, blockGap};
    if (p.number == 1)
        upper.y = parties(upper.next());
    if (!p.rows.isEmpty() && !over(upper.y))
        upper.y = linesTable(upper.next());
    if (p.totals && !over(upper.y))
        upper.y = totals(upper.next());
    if (!p.notes.isEmpty() && !over(upper.y))
        upper.y = notes(upper.next());
    if (over(upper.y)) {
        // Infinity marks a page that doesn't fit. The items laid out so far remain but are
        // incomplete, so the height has to be looked at before painting.
        out.m_height = std::numeric_limits<double>::infinity();
        return;
    }

    // The closing group and the page line stand at the foot of the page: laid out from 0 first,
    // then moved down once their height is known.
    const qsizetype firstLower = out.m_items.size();
    Stack lower{0, blockGap};
    if (p.closing) {
        bool any = false;
        // Passes lower.y and not lower.next(), which would count an empty closing group as placed
        // and put a gap above the page line.
        const double end = closing(lower.y, any);
        if (any) {
            lower.first = false;
            lower.y = end;
        }
    }
    if (p.count >= 2)
        lower.y += put(QStringLiteral("Page %1 of %2").arg(p.number).arg(p.count), f.pageLine, margin,
                       lower.next(), bodyWidth, secondary, Qt::AlignHCenter);

    // The gap is needed only between two groups that both have content.
    const double gap = !upper.first && !lower.first ? blockGap : 0;
    // This is the height the content needs, not that of the sheet. An upper group ending at 500
    // and a lower one of 100 need 500 + 18 + 100 + 30 = 648.
    out.m_height = upper.y + gap + lower.y + bottomPadding;
    // If the content fits the sheet, the lower group is pushed down to end at the bottom padding;
    // if not, it follows straight after the upper one.
    const double lowerTop =
        out.m_height <= PageDrawing::height ? PageDrawing::height - bottomPadding - lower.y : upper.y + gap;
    for (qsizetype i = firstLower; i < out.m_items.size(); ++i)
        out.m_items[i].rect.translate(0, lowerTop);
    // Tested again now that the foot and padding are counted. With a limit above the sheet's
    // height, a page taller than the sheet still reports its real height.
    if (over(out.m_height))
        out.m_height = std::numeric_limits<double>::infinity();
}

PageDrawing PageDrawing::layout(const InvoiceDocument& document, const DocumentPage& page, TextSetter& setter,
                                double limit) {
    // Has to come before the builder, whose constructor fetches faces that are then kept for good.
    DocumentFonts::load();
    PageDrawing drawing;
    PageBuilder(document, page, setter, limit, drawing).build();
    return drawing;
}

// Wraps items made elsewhere as one full sheet, with no measuring or limit.
PageDrawing PageDrawing::of(QList<Item> items) {
    PageDrawing drawing;
    drawing.m_items = std::move(items);
    drawing.m_height = height;
    return drawing;
}

const QPaintDevice* PageDrawing::textDevice() {
    return layoutDevice();
}

// Works in page points from the painter's current origin, so the caller sets the scale and
// position beforehand. The painter's state is put back at the end.
void PageDrawing::paint(QPainter& painter) const {
    painter.save();
    const QRectF frame(0, 0, width, height);
    // Intersecting keeps a clip the caller has already set, while content that overruns the sheet
    // is cut off.
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.fillRect(frame, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Item& item : m_items) {
        switch (item.kind) {
        case Item::Kind::fill:
            painter.fillRect(item.rect, item.color);
            break;
        case Item::Kind::rounded:
            // Without this the box would be outlined in the pen colour left by an earlier item.
            painter.setPen(Qt::NoPen);
            painter.setBrush(item.color);
            painter.drawRoundedRect(item.rect, 6, 6);
            break;
        case Item::Kind::text:
            painter.setPen(item.color);
            item.text->draw(&painter, item.rect.topLeft());
            break;
        case Item::Kind::stamp: {
            // The turn applies to this item alone, so it has its own save and restore. The origin
            // moves to the stamp's centre first, as rotate() turns about the origin; -14 tilts it
            // anticlockwise.
            painter.save();
            painter.translate(item.rect.center());
            painter.rotate(-14);
            const QRectF box(-item.rect.width() / 2, -item.rect.height() / 2, item.rect.width(),
                             item.rect.height());
            painter.setPen(QPen(item.color, 3));
            // A tinted box painted earlier may have left its brush set, which would fill the
            // stamp.
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 6, 6);
            painter.setPen(item.color);
            // Half of the 20 points that totals() added to the word's width, so the word stands in
            // the middle of the frame.
            item.text->draw(&painter, box.topLeft() + QPointF(10, 0));
            painter.restore();
            break;
        }
        case Item::Kind::image:
            painter.drawImage(item.rect, item.image);
            break;
        }
    }
    painter.restore();
}
