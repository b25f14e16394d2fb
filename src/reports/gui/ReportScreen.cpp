/*
 * Keeps a screen's figures in step with the store while working them out just when they can be
 * seen. A store change that reads() accepts marks the screen stale, then refreshes it at once if
 * visible or leaves that to showEvent(). A subclass's refresh() has to clear m_stale, or each
 * showing works everything out again.
 */
#include "reports/gui/ReportScreen.h"

#include "reports/core/CSV.h"
#include "reports/gui/CsvSavePanel.h"
#include "store/core/Store.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/Ui.h"

#include <QToolButton>

ReportScreen::ReportScreen(Store& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_panel(std::make_unique<CsvSavePanel>(this, store)) {
    connect(&store, &Store::changed, this, [this] {
        if (!reads(m_store.lastChange()))
            return;
        m_stale = true;
        if (isVisible())
            refresh();
    });
}

// Defined here because the header just forward-declares SavePanel, and unique_ptr needs the whole
// type to delete it.
ReportScreen::~ReportScreen() = default;

bool ReportScreen::reads(const StoreChange&) const {
    return true;
}

void ReportScreen::addExportButton(ListScreenFrame& frame) {
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("Export CSV"));
    button->setIcon(Icons::icon(QStringLiteral("square.and.arrow.up")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(18, 18));
    Ui::handCursor(button);
    connect(button, &QToolButton::clicked, this, [this] { exportCsv(); });
    m_export = button;
    frame.addToBar(button, Qt::AlignVCenter);
}

void ReportScreen::setSavePanel(std::unique_ptr<SavePanel> panel) {
    m_panel = std::move(panel);
}

void ReportScreen::save(const QString& text, const QString& suggestedName) {
    // setSavePanel() accepts null, and an export then does nothing.
    if (m_panel)
        CSV::save(m_store, *m_panel, text, suggestedName);
}

void ReportScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_stale)
        refresh();
}
