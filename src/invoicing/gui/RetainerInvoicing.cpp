/*
 * Switches between a link to the project's recurring invoice and a button that sets one up.
 * refresh picks the side by looking the template up in the database, once at construction and
 * again on store changes, so setUp only has to get an id and navigate.
 */
#include "invoicing/gui/RetainerInvoicing.h"

#include "invoicing/core/RecurringTemplates.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RetainerInvoicing::RetainerInvoicing(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* value = new QWidget(this);
    auto* row = new QHBoxLayout(value);
    row->setContentsMargins(0, 0, 0, 0);
    m_link = new AppLink(QString(), value);
    connect(m_link, &AppLink::clicked, this, [this] {
        // Looked up again at the click, so the link doesn't rely on what the last refresh found;
        // with no template, nothing happens.
        if (const auto tmpl = RecurringTemplates::forProject(m_store.db(), m_projectId))
            m_nav.navigate(Route::recurring(tmpl->id));
    });
    row->addWidget(m_link);
    m_setUp = new QPushButton(QStringLiteral("Set up monthly invoice…"), value);
    Ui::handCursor(m_setUp);
    connect(m_setUp, &QPushButton::clicked, this, &RetainerInvoicing::setUp);
    row->addWidget(m_setUp);
    row->addStretch(1);
    column->addWidget(new FormField(QStringLiteral("Recurring invoice"), value, this));
    m_caption = new FitLabel(QString(), this);
    m_caption->setTextStyle(Theme::TextStyle::caption);
    m_caption->setColorRole([](const QPalette& palette) { return Theme::secondary(palette); });
    column->addWidget(m_caption);
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    refresh();
}

void RetainerInvoicing::setUp() {
    // With no id returned the view stays where it is.
    if (const auto id = RecurringTemplates::recurringForRetainer(m_store, m_projectId, Clock::now()))
        m_nav.navigate(Route::recurring(*id));
}

void RetainerInvoicing::refresh() {
    const Database& db = m_store.db();
    const auto tmpl = RecurringTemplates::forProject(db, m_projectId);
    m_link->setVisible(tmpl.has_value());
    m_setUp->setVisible(!tmpl);
    m_caption->setVisible(!tmpl);
    if (tmpl) {
        m_link->setText(RecurringTemplates::retainerLinkText(db, *tmpl));
        // The new text can need another width, and this asks the layout to measure the link again.
        m_link->updateGeometry();
        // The button and caption are hidden by now, so their state and text are left alone.
        return;
    }
    const Project* project = db.projects.byId(m_projectId);
    // A project that is not in the database gives null, which disables the button and still sets a
    // caption.
    const bool canSetUp = project && RecurringTemplates::canSetUpRetainer(db, *project);
    m_setUp->setEnabled(canSetUp);
    m_caption->setText(RecurringTemplates::retainerCaption(canSetUp));
}
