#include "ui/gui/FormSection.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The rounded card behind a section's rows.
class FormCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Theme::paintRounded(painter, rect(), 8, Theme::formCard(palette()),
                            Theme::withOpacity(Theme::secondary(palette()), 0.18));
    }
};

// The hairline between two rows of a card.
class FormDivider : public QWidget {
public:
    explicit FormDivider(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setObjectName(QStringLiteral("formDivider"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::separator(palette()));
    }
};

} // namespace

FormSection::FormSection(const QString& header, QWidget* parent) : QWidget(parent) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);

    m_header = new FitLabel(header, this);
    m_header->setTextStyle(Theme::TextStyle::headline);
    m_header->setVisible(!header.isEmpty());
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(2, 0, 0, 0);
    headerRow->addWidget(m_header);
    m_column->addLayout(headerRow);

    m_card = new FormCard(this);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(14, 0, 14, 0);
    m_rows->setSpacing(0);
    m_card->setVisible(false); // no empty card for a section without rows
    m_column->addWidget(m_card);
}

void FormSection::addRow(QWidget* row) {
    QWidget* divider = nullptr;
    if (m_rowCount > 0) {
        divider = new FormDivider(m_card);
        m_rows->addWidget(divider);
    }
    auto* padded = new QWidget(m_card);
    auto* layout = new QVBoxLayout(padded);
    layout->setContentsMargins(0, 9, 0, 9);
    layout->addWidget(row);
    m_rows->addWidget(padded);
    m_placed.append({row, padded, divider});
    row->installEventFilter(this);
    ++m_rowCount;
    m_card->setVisible(true);
    placeRows();
}

bool FormSection::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        placeRows();
    return QWidget::eventFilter(watched, event);
}

namespace {
// Hidden by a call, not merely not shown yet (a row of a section still being built).
bool hiddenByCall(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden);
}

// Only ever undoes its own hiding: showing a part that was never hidden would show it before its
// section is laid out.
void place(QWidget* widget, bool shown) {
    if (!shown && !hiddenByCall(widget))
        widget->hide();
    else if (shown && hiddenByCall(widget))
        widget->show();
}
} // namespace

void FormSection::placeRows() {
    // A row hidden by its form takes its padding and divider with it; a divider stands only
    // between two shown rows.
    bool above = false;
    for (const Placed& placed : std::as_const(m_placed)) {
        const bool shown = placed.row && !hiddenByCall(placed.row);
        place(placed.padded, shown);
        if (placed.divider)
            place(placed.divider, shown && above);
        above = above || shown;
    }
}

void FormSection::setRowVisible(QWidget* row, bool visible) {
    // placeRows() takes the row's padding and divider along.
    row->setVisible(visible);
}

FormField* FormSection::addRow(const QString& title, QWidget* field) {
    auto* row = new FormField(title, field);
    addRow(row);
    return row;
}

LeadingFooter* FormSection::setFooter(const QString& text) {
    auto* footer = new LeadingFooter;
    FitLabel* line = footer->addText(text);
    line->setTextStyle(Theme::TextStyle::callout);
    line->setColorRole(&Theme::secondary);
    setFooter(footer);
    return footer;
}

void FormSection::setFooter(QWidget* footer) {
    if (m_footer) {
        // Out of the layout at once; deleted once the current event is done.
        m_footer->hide();
        m_footer->deleteLater();
    }
    m_footer = footer;
    if (!footer)
        return;
    footer->setParent(this);
    footer->setFont(Theme::font(Theme::TextStyle::callout, font()));
    footer->setSizePolicy(QSizePolicy::Expanding, footer->sizePolicy().verticalPolicy());
    m_column->addWidget(footer);
}

QString FormSection::header() const {
    return m_header->text();
}

int FormSection::dividerCount() const {
    return int(
        m_card->findChildren<QWidget*>(QStringLiteral("formDivider"), Qt::FindDirectChildrenOnly).size());
}

void FormSection::setHeader(const QString& header) {
    m_header->setText(header);
    m_header->setVisible(!header.isEmpty());
}
