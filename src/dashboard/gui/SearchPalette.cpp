/*
 * Builds the search panel and turns typed text into hits that can be opened by keyboard or mouse.
 * Text changes and store changes lead to search(), which asks the service for at most `limit`
 * hits, puts them in the model and lets showBody() pick the visible body and resize the panel. The
 * field holds the keyboard focus while an event filter on it moves the selection kept in the hit
 * model. Opening goes through choose(), which closes first and opens later on a context object
 * from the shell.
 */
#include "dashboard/gui/SearchPalette.h"

#include "dashboard/core/SearchHitModel.h"
#include "dashboard/core/SearchService.h"
#include "dashboard/gui/SearchRowDelegate.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/Divider.h"
#include "ui/gui/Icons.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int searchPaletteRadius = 12;
constexpr int searchListPadding = 6;
constexpr int nothingFoundPadding = 20;

// The platform's title-3 style: a size up from the page title, at regular weight.
QFont searchTitle3(const QFont& body) {
    QFont font = Theme::font(Theme::TextStyle::pageTitle, body);
    font.setWeight(QFont::Normal);
    return font;
}

QLabel* searchLabel(const QString& text, Theme::TextStyle style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(style, parent->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::secondary(parent->palette()));
    label->setPalette(palette);
    return label;
}

// "1 result", "7 results", "60+ results".
QString searchCountText(int count) {
    // The service is asked for at most `limit` hits, so a full list may have been cut short: 60
    // hits read "60+ results" even when exactly 60 matched, while 59 are given as an exact count.
    if (count == SearchPalette::limit)
        return QString::number(count) + QStringLiteral("+ results");
    return Fmt::count(count, QStringLiteral("result"));
}

// "Nothing found for “query”.", the query cut short with an ellipsis where the sentence would
// not fit inside the palette's padding.
QString nothingFoundText(const QString& query, const QFont& font) {
    const QString before = QStringLiteral("Nothing found for \u201C");
    const QString after = QStringLiteral("\u201D.");
    const QFontMetrics metrics(font);
    // The padding leaves 640 - 2 * 20 = 600 pixels for the whole sentence. The fixed words and
    // quotes are taken off that, with one average character held back as slack, and the query gets
    // the rest.
    const int room = SearchPalette::paletteWidth - 2 * nothingFoundPadding -
                     metrics.horizontalAdvance(before + after) - metrics.averageCharWidth();
    return before + Fmt::named(metrics.elidedText(query, Qt::ElideRight, room)) + after;
}

} // namespace

SearchPalette::SearchPalette(Store& store, SearchService& service, Handlers handlers,
                             const QString& initialQuery, QWidget* parent)
    : QWidget(parent), m_store(store), m_search(service), m_handlers(std::move(handlers)) {
    // Made before makeResults(), which hands it to the list view.
    m_hits = new SearchHitModel(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Holds the panel at its layout's size hint, so it shrinks and grows as showBody() hides and
    // shows the parts below the divider.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(makeHeader());
    auto* divider = new Divider(this);
    // With the layout at its size hint, this keeps the panel at least paletteWidth wide whichever
    // body is visible.
    divider->setFixedWidth(paletteWidth);
    column->addWidget(divider);
    column->addWidget(makeHints());
    column->addWidget(makeResults());
    // The padding is the box's layout: margins set on the label itself don't reach its size hint
    // here, and the palette, held to its hint, cut the text at its bottom edge.
    m_nothingBox = new QWidget(this);
    auto* padding = new QVBoxLayout(m_nothingBox);
    padding->setContentsMargins(nothingFoundPadding, nothingFoundPadding, nothingFoundPadding,
                                nothingFoundPadding);
    m_nothing = new QLabel(m_nothingBox);
    m_nothing->setTextFormat(Qt::PlainText);
    m_nothing->setAlignment(Qt::AlignCenter);
    // Its text is elided to the palette's width (showBody): a long query never widens the palette.
    m_nothing->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette secondary = m_nothing->palette();
    secondary.setColor(QPalette::WindowText, Theme::secondary(palette()));
    m_nothing->setPalette(secondary);
    padding->addWidget(m_nothing);
    column->addWidget(m_nothingBox);

    // A new query selects its first row again and scrolls back to it, as the old position means
    // nothing among other hits.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        search();
        select(0, true);
    });
    // The same query is run again on the changed workspace, without the jump to the first row that
    // typing causes.
    connect(&m_store, &Store::changed, this, &SearchPalette::search);
    // Only a search that got no answer is repeated; hits already on screen aren't worked out
    // again.
    connect(&m_search, &SearchService::ready, this, [this] {
        if (m_waiting)
            search();
    });
    // QLineEdit emits textChanged only when the text differs, so an empty initialQuery triggers
    // nothing here and the explicit search() sets the first state. It comes after the widgets are
    // built because showBody() touches all three bodies.
    m_field->setText(initialQuery);
    search();
    // A missing index is started at once, off the window's thread; what changed since the last
    // search is indexed once the palette is on screen, not on the first keystroke.
    if (m_search.isReady())
        QTimer::singleShot(0, this, [this] { m_search.warm(); });
    else
        m_search.warm();
}

QWidget* SearchPalette::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    const QFont title3 = searchTitle3(font());
    // The magnifier is as tall as a line of the field's font, so the two match at any font size.
    const int glyph = QFontMetrics(title3).height();
    auto* magnifier = new QLabel(header);
    magnifier->setPixmap(Icons::tinted(QStringLiteral("magnifyingglass"), glyph, Theme::secondary(palette()),
                                       devicePixelRatioF()));
    row->addWidget(magnifier);
    m_field = new QLineEdit(header);
    m_field->setFrame(false);
    m_field->setFont(title3);
    m_field->setPlaceholderText(
        QStringLiteral("Search clients, projects, tasks, notes, invoices, quotes\u2026"));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = m_field->palette();
    // Lets the background drawn in paintEvent() show through the field.
    clear.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clear);
    // The filter sees arrows, Return and Esc before the line edit does.
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    auto* button = new QToolButton(header);
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Clear"));
    button->setIcon(QIcon(Icons::tinted(QStringLiteral("xmark.circle.fill"), 16, Theme::secondary(palette()),
                                        devicePixelRatioF())));
    // A click on the button leaves the caret in the field, so typing can go on at once.
    button->setFocusPolicy(Qt::NoFocus);
    Ui::handCursor(button);
    // Clearing emits textChanged, which runs the search again and brings the hints back.
    connect(button, &QToolButton::clicked, m_field, &QLineEdit::clear);
    m_clear = button;
    row->addWidget(button);
    return header;
}

QWidget* SearchPalette::makeHints() {
    m_hints = new QWidget(this);
    auto* column = new QVBoxLayout(m_hints);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    column->addWidget(searchLabel(QStringLiteral("Type to search everything in Tamrel Studio."),
                                  Theme::TextStyle::body, m_hints));
    auto* tip =
        searchLabel(QStringLiteral("Tip: use several words to narrow it down, e.g. \u201Cacme logo\u201D. "
                                   "\u2191 \u2193 to move, Return to open. Click outside or press Esc to "
                                   "close."),
                    Theme::TextStyle::caption, m_hints);
    tip->setWordWrap(true);
    column->addWidget(tip);
    return m_hints;
}

QWidget* SearchPalette::makeResults() {
    m_results = new QWidget(this);
    auto* column = new QVBoxLayout(m_results);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_list = new RowListView(m_results);
    m_list->setFrameShape(QFrame::NoFrame);
    // List and viewport stay unfilled so that the panel's own painting is their background.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setContentMargins(
        QMargins(searchListPadding, searchListPadding, searchListPadding, searchListPadding));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Focus must stay in the field, since the arrow keys and Return are handled by the filter
    // installed there.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setItemDelegate(new SearchRowDelegate(m_list));
    m_list->setModel(m_hits);
    // A scroll area gets its mouse events on the viewport, so hovering is watched there and not on
    // the list.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { choose(m_hits->hit(index.row())); });
    column->addWidget(m_list);

    m_footer = new QWidget(m_results);
    auto* row = new QHBoxLayout(m_footer);
    row->setContentsMargins(14, 6, 14, 6);
    // Starts empty; showBody() writes the count after each search.
    m_count = searchLabel(QString(), Theme::TextStyle::caption, m_footer);
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(
        searchLabel(QStringLiteral("\u2191 \u2193 to move \u00B7 Return to open \u00B7 Esc to close"),
                    Theme::TextStyle::caption, m_footer));
    column->addWidget(m_footer);
    return m_results;
}

int SearchPalette::selected() const {
    return m_hits->selected();
}

QString SearchPalette::footerText() const {
    return m_count->text();
}

// No value means the index isn't ready, while an empty list means a finished search without
// matches. m_waiting keeps the two apart, and has to be set before showBody() reads it.
void SearchPalette::search() {
    const std::optional<QList<SearchHit>> hits = m_search.search(m_field->text(), limit);
    // Until the index is ready nothing shows: no hits of an older query or workspace, and no
    // "Nothing found" that isn't known yet.
    m_waiting = !hits;
    m_hits->setHits(hits.value_or(QList<SearchHit>()));
    showBody();
}

// At most one body shows: the hints for a blank query, the results when there are hits, the
// "Nothing found" line when a finished search has none. With words typed and the index still
// pending, all three are hidden.
void SearchPalette::showBody() {
    const QString query = m_field->text();
    // Only spaces and tabs count as blank. A query of two spaces therefore shows the hints, yet
    // still shows the clear button, which goes by the text being empty.
    bool blank = true;
    for (QChar c : query)
        blank = blank && (c == QLatin1Char(' ') || c == QLatin1Char('\t'));
    const int count = m_hits->rowCount();
    m_clear->setVisible(!query.isEmpty());
    m_hints->setVisible(blank);
    m_results->setVisible(!blank && count > 0);
    m_nothingBox->setVisible(!blank && count == 0 && !m_waiting);
    m_nothing->setText(nothingFoundText(query, m_nothing->font()));
    m_count->setText(searchCountText(count));
    // Three hits give 3 * 46 + 2 * 6 = 150 pixels. From nine hits on the height stays at 9 * 46 +
    // 12 = 426 and the list scrolls.
    m_list->setFixedHeight(std::min(count, visibleRows) * SearchRowDelegate::rowHeight +
                           2 * searchListPadding);
    // Takes its new height now, so the shell places it before it is painted.
    m_results->layout()->invalidate();
    // Reports the nested layout's changed size hint to the outer column; activate() then applies
    // it right away instead of waiting for a posted layout request.
    m_results->updateGeometry();
    layout()->activate();
    update();
}

// Callers pass rows unchecked: Down on the last row asks for one past the end, Up on the first
// asks for -1. The scroll target is therefore read back from the model and not taken from `row`.
void SearchPalette::select(int row, bool scroll) {
    m_hits->setSelected(row);
    if (scroll && m_hits->rowCount() > 0)
        m_list->scrollTo(m_hits->index(m_hits->selected()), QAbstractItemView::PositionAtCenter);
}

void SearchPalette::choose(const SearchHit& hit) {
    // Copied out first: closing may take the palette away.
    const auto open = m_handlers.open;
    // Qt drops a single-shot timer whose context object is destroyed, so the palette can't be the
    // context here. The application object stands in when the shell gives none.
    QObject* context = m_handlers.context ? m_handlers.context : QCoreApplication::instance();
    if (m_handlers.close)
        m_handlers.close();
    if (open)
        QTimer::singleShot(openDelayMs, context, [open, hit] { open(hit); });
}

bool SearchPalette::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseMove) {
        // The row under the pointer is highlighted; it is in view already, so nothing scrolls.
        const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Over the padding there is no row, and the last highlight stays.
        if (index.isValid())
            select(index.row(), false);
        return false;
    }
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    // Returning true for the handled keys keeps them from the line edit.
    case Qt::Key_Down:
        select(m_hits->selected() + 1, true);
        return true;
    case Qt::Key_Up:
        select(m_hits->selected() - 1, true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no hits, a selection of 0 fails the test (0 < 0), so Return opens nothing but is
        // still consumed.
        if (m_hits->selected() < m_hits->rowCount())
            choose(m_hits->hit(m_hits->selected()));
        return true;
    case Qt::Key_Escape:
        if (m_handlers.close)
            m_handlers.close();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void SearchPalette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), searchPaletteRadius, searchPaletteRadius);
    // The clip makes both the background and the square-cornered footer bar follow the panel's
    // rounded corners.
    painter.setClipPath(shape);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_results->isVisible()) {
        // The footer's bar, a shade off the panel.
        const QRect bar(m_footer->mapTo(this, QPoint(0, 0)), m_footer->size());
        painter.fillRect(bar, Theme::withOpacity(Theme::secondaryBackground(palette()), 0.9));
    }
    // The outline is drawn unclipped, so its smoothed edge isn't cut by the same curve.
    painter.setClipping(false);
    painter.setPen(QPen(Theme::withOpacity(Theme::secondary(palette()), 0.25), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen one unit wide is centred on its path. Insetting by half a unit keeps the line wholly
    // inside the widget, and the radius shrinks with it, from 12 to 11.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), searchPaletteRadius - 0.5,
                            searchPaletteRadius - 0.5);
}

void SearchPalette::mousePressEvent(QMouseEvent* event) {
    // An ignored press would travel on to the parent widget.
    event->accept();
}

void SearchPalette::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Done at each show, so that typing reaches the field whenever the panel appears.
    m_field->setFocus(Qt::OtherFocusReason);
}
