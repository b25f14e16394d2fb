/*
 * Shows the finance screen from one set of figures and keeps it current with as little rebuilding
 * as possible. A store change marks the figures stale; refreshIfMoved() works them out anew, at
 * once if the screen is visible and otherwise when it is next shown, and stops there if they read
 * the same. If not, refresh() stores them in m_figures, from which the parts are drawn, and tries
 * updateInPlace(), which refills the charts and swaps the smaller parts. Only when that declines
 * does makeContent() build the whole screen again.
 */
#include "invoicing/gui/FinanceView.h"

#include "invoicing/gui/AgingView.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/Card.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

bool financeViewSameTotals(const CurrencyTotals& a, const CurrencyTotals& b) {
    return a.main == b.main && a.byCurrency == b.byCurrency;
}

// Whether the screen would show the same: the invoices listed compare whole, as rows show them.
bool financeViewSameFigures(const FinanceFigures::Figures& a, const FinanceFigures::Figures& b) {
    // Given both ends of both lists, std::equal also compares their lengths, so a list that only
    // gained or lost an entry counts as different.
    const auto sameMonths = [](const QList<FinanceFigures::MonthIncome>& x,
                               const QList<FinanceFigures::MonthIncome>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& m, const auto& n) {
            return m.month == n.month && m.amount == n.amount;
        });
    };
    const auto sameClients = [](const QList<FinanceFigures::ClientTotal>& x,
                                const QList<FinanceFigures::ClientTotal>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const auto& m, const auto& n) { return m.id == n.id && m.total == n.total; });
    };
    // A figure that is put on the screen must also be compared here; otherwise a change to it
    // alone would be taken for no change and the old value would stay.
    return a.owed == b.owed && a.overdue == b.overdue && a.drafts == b.drafts &&
           a.currencies == b.currencies && a.currency == b.currency &&
           financeViewSameTotals(a.owedTotals, b.owedTotals) &&
           financeViewSameTotals(a.overdueTotals, b.overdueTotals) &&
           financeViewSameTotals(a.incomeThisMonth, b.incomeThisMonth) &&
           financeViewSameTotals(a.incomeThisYear, b.incomeThisYear) &&
           financeViewSameTotals(a.draftTotals, b.draftTotals) && sameMonths(a.months, b.months) &&
           sameClients(a.topClientsThisYear, b.topClientsThisYear) &&
           sameClients(a.revenueByClient, b.revenueByClient);
}
constexpr int revenueRows = 10;
constexpr int topClientRows = 6;

// The yellow band of the drafts note.
class NoteBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The colour is looked up at each paint, so the band follows a palette change without being
    // rebuilt.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Theme::paintRounded(painter, rect(), 8,
                            Theme::withOpacity(Theme::status(StatusColor::yellow, palette()), 31 / 255.0));
    }
};

// A chart on the card's own background, its texts and lines in the theme's colours.
QChartView* chartView(QChart* chart, QWidget* parent) {
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 8, 4, 0)); // room for the top mark's label
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    // Without animation, values replaced in a chart already on screen appear at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    // The view takes ownership of the chart, so deleting the view deletes the chart, its series
    // and its axes.
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

void styleAxis(QAbstractAxis* axis, const QPalette& palette, bool grid) {
    axis->setLabelsBrush(Theme::secondary(palette));
    axis->setLinePenColor(Theme::separator(palette));
    axis->setGridLineVisible(grid);
    axis->setGridLineColor(Theme::separator(palette));
    QFont font = axis->labelsFont();
    // Measured from the application's default font, not from the axis's own, so the labels come to
    // 85% of the normal text size.
    font.setPointSizeF(QFont().pointSizeF() * 0.85);
    axis->setLabelsFont(font);
}

// Category names must differ; equal names (two "No client") get invisible marks to tell them apart.
QStringList distinct(const QStringList& names) {
    QStringList out;
    // Each name is a copy, as marks may be added to it. Three times "No client" comes out bare,
    // with one zero-width space and with two, which look alike but compare as different.
    for (QString name : names) {
        while (out.contains(name))
            name += QChar(0x200B);
        out << name;
    }
    return out;
}
// The values of a chart's one bar set, in its order or (for horizontal bars, drawn bottom up)
// reversed to read top down.
QList<double> barValues(QChartView* view, bool topDown) {
    QList<double> out;
    if (!view)
        return out;
    // Relies on the chart holding one bar series with one bar set, as makeIncomeChart() and
    // makeRevenueChart() build it.
    const auto* series = static_cast<QAbstractBarSeries*>(view->chart()->series().first());
    const QBarSet* set = series->barSets().first();
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    if (topDown)
        std::reverse(out.begin(), out.end());
    return out;
}
} // namespace

FinanceView::FinanceView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    ListScreenFrame frame(this, QStringLiteral("Finance"));
    auto* exportButton = new QPushButton(QStringLiteral("Accounting export"), this);
    exportButton->setToolTip(
        QStringLiteral("Xero, QuickBooks or FreeAgent invoices, payments received, or a ") +
        TaxName::tax(store.db().settings) + QStringLiteral(" summary"));
    Ui::handCursor(exportButton);
    connect(exportButton, &QPushButton::clicked, this, &FinanceView::accountingExportRequested);
    m_export = exportButton;
    frame.addToBar(exportButton, Qt::AlignVCenter);

    m_scroll = frame.addScrollArea();

    connect(&store, &Store::changed, this, [this] {
        // The figures read invoices and settings; client names may come from sent quotes.
        const quint32 read =
            StoreChange::invoices | StoreChange::settings | StoreChange::clients | StoreChange::quotes;
        // Figures identify clients by id and carry no names, so comparing them cannot reveal a
        // renamed client. m_namesMoved takes that knowledge past the comparison in
        // refreshIfMoved().
        if (!m_store.lastChange().touches(read))
            return;
        // Client names, the tax word and the home currency are shown beside the figures.
        if (m_store.lastChange().touches(StoreChange::settings | StoreChange::clients | StoreChange::quotes))
            m_namesMoved = true;
        // While the screen is hidden only the flag is set, so many changes in a row cost a single
        // recalculation, in showEvent().
        m_stale = true;
        if (isVisible())
            refreshIfMoved();
    });
    // Has to come after m_export and m_scroll are set, as refresh() uses both.
    refresh();
}

// Goes straight to refresh(), since another currency changes what the charts and client lists
// show. Picking the current one again does nothing.
void FinanceView::pickCurrency(const QString& code) {
    if (m_picked == code)
        return;
    m_picked = code;
    refresh();
}

void FinanceView::refreshIfMoved() {
    // Building the charts is the cost: figures that read as before (an invoice's note was
    // edited) keep what is shown, on the day they were worked out: the ages of unpaid invoices
    // are counted from today.
    const QDateTime now = Clock::now();
    FinanceFigures::Figures figures = m_kept.figures(m_store.db(), now, m_picked);
    // When nothing moved, m_figures and m_day can stay as they are: they already match what was
    // just worked out.
    if (!m_namesMoved && now.toLocalTime().date() == m_day && financeViewSameFigures(figures, m_figures)) {
        m_stale = false;
        return;
    }
    // The figures are handed over so that refresh() does not work them out a second time.
    refresh(std::move(figures));
}

// Without an argument the figures are worked out here, for the currency in m_picked. They must be
// in m_figures before updateInPlace() or makeContent() runs, because both read them from there.
void FinanceView::refresh(std::optional<FinanceFigures::Figures> figures) {
    m_stale = false;
    const QDateTime now = Clock::now();
    m_day = now.toLocalTime().date();
    m_figures = figures ? std::move(*figures) : m_kept.figures(m_store.db(), now, m_picked);
    m_namesMoved = false;
    m_export->setToolTip(QStringLiteral("Xero, QuickBooks or FreeAgent invoices, payments received, or a ") +
                         TaxName::tax(m_store.db().settings) + QStringLiteral(" summary"));
    if (updateInPlace())
        return;
    // The old content may be the sender of the change (the currency picker): it goes later.
    if (QWidget* old = m_scroll->takeWidget()) {
        // takeWidget() gives the widget up to the caller, so the scroll area will not delete it
        // any more.
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(makeContent());
    // From now on updateInPlace() has a built screen to work on.
    m_built = true;
}

namespace {
// Puts `next` where `old` was in `layout` and gives `next`, the part now on screen; `old` may be
// the sender of the change, so it goes later.
QWidget* financeViewReplace(QLayout* layout, QWidget* old, QWidget* next) {
    // replaceWidget() returns the layout item that held `old`, and the caller owns it. Deleting
    // the item leaves the widget itself alone, which is why that is dealt with separately.
    delete layout->replaceWidget(old, next);
    old->hide();
    old->deleteLater();
    // At once, not when the layout gets round to it: the content keeps its height, the scroll its place.
    next->show();
    return next;
}

void financeViewReplaceContent(Card* card, QWidget* next) {
    if (QWidget* old = card->content())
        old->hide(); // gone from the card's layout at once; deleted later
    card->setContent(next);
    // A widget added to a parent that is already visible stays hidden until it is shown.
    next->show();
}
} // namespace

bool FinanceView::updateInPlace() {
    // Rebuilding the charts is most of a refresh: an edit that leaves the same parts on the
    // screen (a payment, a sent invoice) puts the new figures into the charts as they stand.
    QWidget* content = m_scroll->widget();
    if (!m_built || !content)
        return false;
    // The figures say which optional parts are needed, the member pointers which are on the
    // screen. Any mismatch, such as a second currency appearing, returns false before anything is
    // touched, so that makeContent() can lay out the column afresh.
    const bool drafts = !m_figures.drafts.isEmpty();
    const bool currencies = m_figures.currencies.size() >= 2;
    const bool revenue = !m_figures.revenueByClient.isEmpty();
    if (drafts != (m_draftsNote != nullptr) || currencies != (m_currencyRow != nullptr) ||
        revenue != (m_revenueChart != nullptr))
        return false;
    // The parts taken out are deleted later: what is held from here on is what replaced them.
    // Each is read before its replacement is made, as the order of a call's arguments is not.
    QLayout* column = content->layout();
    QWidget* const tiles = m_tileRow;
    QWidget* const note = m_draftsNote;
    QWidget* const currencyRow = m_currencyRow;
    m_tileRow = financeViewReplace(column, tiles, makeTiles(content));
    if (drafts)
        m_draftsNote = financeViewReplace(column, note, makeDraftsNote(content));
    if (currencies)
        m_currencyRow = financeViewReplace(column, currencyRow, makeCurrencyRow(content));
    // The chart keeps its view and axes and only gets new values, while the two cards below keep
    // their frames and get new content.
    fillIncomeChart();
    financeViewReplaceContent(
        m_agingCard, new AgingView(m_figures.owed, m_store.db().settings.currencyCode, Clock::now()));
    financeViewReplaceContent(m_topClientsCard, makeTopClients(m_topClientsCard));
    // The check above made sure that m_revenueChart exists exactly when there is revenue, so the
    // chart is there to be filled. Without revenue the hint shown in its place stays.
    if (revenue)
        fillRevenueChart();
    return true;
}

// A new day counts like a stale screen even if the store did not change, because the ages of
// unpaid invoices and the income of this month depend on today's date.
void FinanceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_stale || Clock::now().toLocalTime().date() != m_day)
        refreshIfMoved();
}

void FinanceView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Chart colours are set, not taken from the palette at paint time.
    if (event->type() == QEvent::PaletteChange && m_scroll) {
        // Makes updateInPlace() decline: it would keep the charts as they are, with the colours of
        // the old palette.
        m_built = false;
        refresh();
    }
}

// Builds the column from nothing and notes its replaceable parts in members. A part that is not
// shown must leave its member null, because updateInPlace() reads those pointers to tell what is
// on the screen. The content has no parent yet; the scroll area adopts it in refresh().
QWidget* FinanceView::makeContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    m_tileRow = makeTiles(content);
    column->addWidget(m_tileRow);
    m_draftsNote = m_figures.drafts.isEmpty() ? nullptr : makeDraftsNote(content);
    if (m_draftsNote)
        column->addWidget(m_draftsNote);
    m_currencyRow = m_figures.currencies.size() >= 2 ? makeCurrencyRow(content) : nullptr;
    // The picker lives inside the currency row, so without a row its pointer would refer to a
    // widget about to be deleted.
    if (!m_currencyRow)
        m_currencyPicker = nullptr;
    else
        column->addWidget(m_currencyRow);
    column->addWidget(
        new Card(QStringLiteral("Income, last 12 months"), makeIncomeChart(content), nullptr, content));

    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    const QString home = m_store.db().settings.currencyCode;
    m_agingCard = new Card(QStringLiteral("Unpaid by age"), new AgingView(m_figures.owed, home, Clock::now()),
                           nullptr, content);
    cards->addWidget(m_agingCard, 1, Qt::AlignTop);
    m_topClientsCard =
        new Card(QStringLiteral("Top clients this year"), makeTopClients(content), nullptr, content);
    cards->addWidget(m_topClientsCard, 1, Qt::AlignTop);
    // Half the row each, whatever the names: a long client name is elided in its card rather
    // than squeezing the other's.
    for (Card* card : {m_agingCard, m_topClientsCard})
        card->setSizePolicy(QSizePolicy::Ignored, card->sizePolicy().verticalPolicy());
    column->addLayout(cards);

    // Cleared first because makeRevenueChart() sets it only when there is revenue. Otherwise it
    // would still point at the chart of the old content, which is on its way out.
    m_revenueChart = nullptr;
    QWidget* revenue = m_figures.revenueByClient.isEmpty()
                           ? static_cast<QWidget*>(new EmptyHint(QStringLiteral("Nothing yet.")))
                           : makeRevenueChart(content);
    column->addWidget(
        new Card(QStringLiteral("Revenue by client (all time, paid)"), revenue, nullptr, content));
    column->addStretch(1);
    return content;
}

QWidget* FinanceView::makeTiles(QWidget* parent) {
    const auto& f = m_figures;
    // The red is passed only while an invoice is overdue. It is read from the palette here and
    // now, so it takes new tiles to change it.
    m_tiles = {
        new StatTile(QStringLiteral("Owed to you"), f.owedTotals.mainText(), f.owedTotals.othersText(),
                     FinanceFigures::unpaidText(f.owed.size())),
        new StatTile(QStringLiteral("Overdue"), f.overdueTotals.mainText(), f.overdueTotals.othersText(),
                     FinanceFigures::overdueText(f.overdue.size()),
                     f.overdue.isEmpty() ? std::nullopt
                                         : std::optional<QColor>(Theme::status(StatusColor::red, palette()))),
        new StatTile(QStringLiteral("Income this month"), f.incomeThisMonth.mainText(),
                     f.incomeThisMonth.othersText()),
        new StatTile(QStringLiteral("Income this year"), f.incomeThisYear.mainText(),
                     f.incomeThisYear.othersText()),
    };
    QWidget* row = Ui::tileRow({m_tiles.begin(), m_tiles.end()}, parent);
    row->layout()->setSpacing(12);
    return row;
}

QWidget* FinanceView::makeDraftsNote(QWidget* parent) {
    auto* band = new NoteBand(parent);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto* icon = new QLabel(band);
    // The picture is drawn once, for the present text colour and pixel ratio; a palette change
    // replaces it along with the rest of the content.
    icon->setPixmap(
        Icons::tinted(QStringLiteral("doc.text"), 16, Theme::appText(palette()), devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text =
        new FitLabel(FinanceFigures::draftsNote(m_figures.drafts.size(), m_figures.draftTotals), band);
    row->addWidget(text, 1);
    return band;
}

QWidget* FinanceView::makeCurrencyRow(QWidget* parent) {
    auto* rowWidget = new QWidget(parent);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("Show income in"), rowWidget));
    m_currencyPicker = new QComboBox(rowWidget);
    m_currencyPicker->setAccessibleName(QStringLiteral("Show income in"));
    m_currencyPicker->addItems(m_figures.currencies);
    // Shows the currency the figures were actually worked out in, which is also the one the charts
    // use.
    m_currencyPicker->setCurrentText(m_figures.currency);
    // activated is sent for a choice made by the user and not for setCurrentText(), so filling the
    // picker does not lead back into pickCurrency(). The index is looked up in
    // m_figures.currencies, the same list the items were made from.
    connect(m_currencyPicker, &QComboBox::activated, this,
            [this](int index) { pickCurrency(m_figures.currencies.value(index)); });
    row->addWidget(m_currencyPicker);
    auto* note = new FitLabel(QStringLiteral("Applies to the charts and client lists below."), rowWidget);
    note->setTextStyle(Theme::TextStyle::caption);
    note->setMaxLines(1);
    note->setColorRole([](const QPalette& palette) { return Theme::secondary(palette); });
    row->addWidget(note);
    row->addStretch(1);
    return rowWidget;
}

// Sets up the series and axes once and leaves the numbers to fillIncomeChart(), which later
// refreshes call on its own. That function finds the parts by position: the first series, the
// first horizontal axis and the first vertical one.
QWidget* FinanceView::makeIncomeChart(QWidget* parent) {
    auto* set = new QBarSet(QStringLiteral("Income"));
    set->setColor(Theme::accent());
    set->setBorderColor(Theme::accent());
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.6);
    auto* chart = new QChart;
    chart->addSeries(series);

    auto* x = new QBarCategoryAxis;
    styleAxis(x, palette(), false);
    // An axis has to belong to the chart before a series can be attached to it.
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);

    // A category axis takes any text at any value, which lets the marks read as compact money; a
    // value axis could only print formatted numbers.
    auto* y = new QCategoryAxis;
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    styleAxis(y, palette(), true);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);

    m_incomeChart = chartView(chart, parent);
    m_incomeChart->setFixedHeight(220);
    m_incomeChart->setMinimumWidth(300);
    // Comes last, as it needs m_incomeChart and both axes in place.
    fillIncomeChart();
    return m_incomeChart;
}

namespace {
// A bar set holding `values`, changed in place where it can be.
void financeViewSetValues(QBarSet* set, const QList<double>& values) {
    // With an equal count only the bars that differ are replaced, so unchanged ones cause no
    // redrawing. With another count the set is emptied and filled anew.
    if (set->count() != values.size()) {
        if (set->count() > 0)
            set->remove(0, set->count());
        set->append(values);
        return;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        if (set->at(int(i)) != values[i])
            set->replace(int(i), values[i]);
}
} // namespace

void FinanceView::fillIncomeChart() {
    QChart* chart = m_incomeChart->chart();
    auto* series = static_cast<QBarSeries*>(chart->series().first());
    QList<double> amounts;
    QStringList months;
    double top = 0;
    for (const FinanceFigures::MonthIncome& month : m_figures.months) {
        amounts << month.amount;
        months << QLocale().monthName(month.month.date().month(), QLocale::ShortFormat);
        top = std::max(top, month.amount);
    }
    financeViewSetValues(series->barSets().first(), amounts);
    auto* x = static_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).first());
    // Setting the categories makes the chart lay itself out again, so it is skipped while the
    // months are the same.
    if (x->categories() != months)
        x->setCategories(months);

    // The framework picks the marks; each is labelled in the compact money form.
    QValueAxis marks;
    // This axis never joins a chart and only lends its rounding to nice numbers. Without any
    // income the range is 0 to 1000, so that there is still a scale to draw.
    marks.setRange(0, top > 0 ? top : 1000);
    marks.applyNiceNumbers();
    QList<std::pair<QString, double>> labels;
    // At least two marks, as the step divides by count - 1. Five marks over 0 to 1000 come out as
    // 0, 250, 500, 750 and 1000.
    const int count = std::max(2, marks.tickCount());
    for (int i = 0; i < count; ++i) {
        const double value = marks.min() + i * (marks.max() - marks.min()) / (count - 1);
        const QString label = FinanceFigures::compact(value, m_figures.currency);
        // A category axis knows its marks by their label, so each label may occur once. When the
        // compact form makes two values read alike, the lower one keeps the label.
        if (std::none_of(labels.cbegin(), labels.cend(), [&](const auto& l) { return l.first == label; }))
            labels.append({label, value});
    }
    auto* y = static_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).first());
    // Reads the marks back from the axis in the form of `labels`, so that an unchanged scale can
    // be left alone.
    QList<std::pair<QString, double>> shown;
    for (const QString& label : y->categoriesLabels())
        shown.append({label, y->endValue(label)});
    if (shown == labels && y->min() == marks.min() && y->max() == marks.max())
        return;
    // categoriesLabels() returns a list of its own, so removing from the axis does not disturb the
    // loop.
    for (const QString& label : y->categoriesLabels())
        y->remove(label);
    // The start is set while the axis is empty, and the marks then follow in rising order, because
    // each category begins where the one before it ends.
    y->setStartValue(marks.min());
    for (const auto& [label, value] : std::as_const(labels))
        y->append(label, value);
    y->setRange(marks.min(), marks.max());
}

// A missing id and a client that is not known both read "No client", so several rows can carry
// that name; distinct() keeps them apart in the chart.
QString FinanceView::clientName(const std::optional<QUuid>& id) const {
    return m_store.db().knownClientName(id).value_or(QStringLiteral("No client"));
}

QWidget* FinanceView::makeTopClients(QWidget* parent) {
    // Cleared before the early return, so that topClientNames() is empty while the hint is shown.
    m_topClientNames.clear();
    const QList<FinanceFigures::ClientTotal>& top = m_figures.topClientsThisYear;
    if (top.isEmpty())
        return new EmptyHint(QStringLiteral("No payments recorded this year yet."), parent);
    auto* list = new QWidget(parent);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (const FinanceFigures::ClientTotal& entry : top.mid(0, topClientRows)) {
        auto* row = new QHBoxLayout;
        const QString name = clientName(entry.id);
        m_topClientNames << name;
        if (entry.id) {
            auto* link = new AppLink(name, list);
            // The handler keeps its own copy of the id, because the entry belongs to m_figures and
            // is gone after the next refresh.
            const QUuid id = *entry.id;
            connect(link, &AppLink::clicked, this, [this, id] { m_nav.navigate(Route::client(id)); });
            row->addWidget(link);
        } else {
            auto* plainName = new QLabel(name, list);
            // A client name is typed text: shown as plain text, characters that look like markup
            // appear as they are.
            plainName->setTextFormat(Qt::PlainText);
            row->addWidget(plainName);
        }
        row->addStretch(1);
        auto* amount = new QLabel(Fmt::money(entry.total, m_figures.currency), list);
        amount->setTextFormat(Qt::PlainText);
        row->addWidget(amount);
        rows->addLayout(row);
    }
    return list;
}

QWidget* FinanceView::makeRevenueChart(QWidget* parent) {
    auto* set = new QBarSet(QStringLiteral("Paid"));
    QLinearGradient gradient(0, 0, 1, 0);
    // In object mode the gradient runs from 0 to 1 across each bar's own box, so a short bar shows
    // the whole fade just as a long one does.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Theme::withOpacity(Theme::accent(), 0.55));
    gradient.setColorAt(1, Theme::accent());
    set->setBrush(gradient);
    set->setBorderColor(Qt::transparent);
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    auto* chart = new QChart;
    chart->addSeries(series);
    auto* y = new QBarCategoryAxis;
    y->setTruncateLabels(false);
    styleAxis(y, palette(), false);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // Plain whole numbers are enough here, so an ordinary value axis does, unlike the money labels
    // of the income chart.
    auto* x = new QValueAxis;
    x->setLabelFormat(QStringLiteral("%.0f"));
    styleAxis(x, palette(), true);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);

    m_revenueChart = chartView(chart, parent);
    m_revenueChart->setMinimumWidth(300);
    // The names follow the chart's width; a bar tells its client's name whole.
    m_revenueChart->installEventFilter(this);
    // Bars are counted from the bottom and m_revenueNames from the top, so the index is turned
    // round: of ten names, bar 0 belongs to row 9.
    connect(series, &QAbstractBarSeries::hovered, this, [this](bool status, int index) {
        const int row = int(m_revenueNames.size()) - 1 - index;
        if (status && m_revenueChart)
            QToolTip::showText(QCursor::pos(), revenueToolTip(row), m_revenueChart);
        else
            QToolTip::hideText();
    });
    fillRevenueChart();
    return m_revenueChart;
}

// Only looks on: the event goes on to the base class, and the chart still handles its own resize.
bool FinanceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_revenueChart && event->type() == QEvent::Resize)
        labelRevenueChart();
    return QWidget::eventFilter(watched, event);
}

void FinanceView::labelRevenueChart() {
    if (!m_revenueChart)
        return;
    auto* y = static_cast<QBarCategoryAxis*>(m_revenueChart->chart()->axes(Qt::Vertical).first());
    // The chart gives an axis at most two fifths of its width and cuts a name wider than that at
    // its left edge: a name longer than a third of the chart is elided.
    const QFontMetrics metrics(y->labelsFont());
    // A chart 600 pixels wide leaves 200 for a name. The floor of eight average characters keeps
    // names readable when the chart is narrow.
    const int room = std::max(metrics.averageCharWidth() * 8, m_revenueChart->width() / 3);
    QStringList shown;
    for (const QString& name : std::as_const(m_revenueNames))
        shown << metrics.elidedText(name, Qt::ElideRight, room);
    // Has to follow the eliding, since two long names that differ only at the end can become equal
    // once cut.
    shown = distinct(shown);
    // Horizontal bars are drawn bottom up; the largest goes on top.
    std::reverse(shown.begin(), shown.end());
    // This runs at every resize, and most steps of one may leave the texts alone; the chart is
    // laid out again only if they changed.
    if (y->categories() != shown)
        y->setCategories(shown);
}

void FinanceView::fillRevenueChart() {
    // mid() gives the first ten clients, or all of them if there are fewer.
    const QList<FinanceFigures::ClientTotal> shown = m_figures.revenueByClient.mid(0, revenueRows);
    m_revenueNames.clear();
    for (const FinanceFigures::ClientTotal& entry : shown)
        m_revenueNames << clientName(entry.id);
    // Horizontal bars are drawn bottom up; the largest goes on top.
    QList<double> totals;
    double top = 0;
    // Walks backwards to put the totals in the same order as the reversed names of
    // labelRevenueChart(). Both must be turned, or bars would stand beside the wrong clients.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        totals << shown[i].total;
        top = std::max(top, shown[i].total);
    }
    QChart* chart = m_revenueChart->chart();
    auto* series = static_cast<QHorizontalBarSeries*>(chart->series().first());
    // Needs m_revenueNames filled as above, because the axis texts are made from it.
    labelRevenueChart();
    financeViewSetValues(series->barSets().first(), totals);
    auto* x = static_cast<QValueAxis*>(chart->axes(Qt::Horizontal).first());
    // Nice numbers from the default five marks, as a new axis would pick them.
    QValueAxis marks;
    // With no total above zero the range is 0 to 1, as a range from 0 to 0 would have no width to
    // divide.
    marks.setRange(0, top > 0 ? top : 1);
    marks.applyNiceNumbers();
    if (x->min() != marks.min() || x->max() != marks.max() || x->tickCount() != marks.tickCount()) {
        x->setTickCount(marks.tickCount());
        x->setRange(marks.min(), marks.max());
    }
    // The height follows the number of bars, so they keep their thickness: four clients take 142
    // pixels, the full ten 310.
    m_revenueChart->setFixedHeight(28 * int(shown.size()) + 30);
}

QList<double> FinanceView::incomeBars() const {
    return barValues(m_incomeChart, false);
}

QStringList FinanceView::incomeMonths() const {
    if (!m_incomeChart)
        return {};
    return static_cast<QBarCategoryAxis*>(m_incomeChart->chart()->axes(Qt::Horizontal).first())->categories();
}

QStringList FinanceView::incomeAxisLabels() const {
    if (!m_incomeChart)
        return {};
    return static_cast<QCategoryAxis*>(m_incomeChart->chart()->axes(Qt::Vertical).first())
        ->categoriesLabels();
}

QStringList FinanceView::revenueClients() const {
    // These are the whole names, largest client first, not the shortened axis texts. The chart is
    // checked because m_revenueNames keeps its last content when the chart goes away.
    return m_revenueChart ? m_revenueNames : QStringList();
}

QString FinanceView::revenueToolTip(int row) const {
    // A row outside the list gives an empty text.
    return m_revenueNames.value(row);
}

// Turned to read top down, so that each value lines up with the name at the same place in
// revenueClients().
QList<double> FinanceView::revenueBars() const {
    return barValues(m_revenueChart, true);
}

QStringList FinanceView::topClientNames() const {
    return m_topClientNames;
}
