/*
 * Shows the calendar preferences as checkboxes and passes clicks on to the CalendarSync, which
 * holds the values. The constructor builds the rows and refresh() fills them from the sync, again
 * at each statusChanged. Clicks go the other way, through turn() and the two handlers in the
 * constructor: they set the preference first and then call syncNow(), so the sync runs with the
 * new value.
 */
#include "integrations/gui/CalendarSettingsSection.h"

#include "integrations/core/CalendarSync.h"
#include "integrations/core/IcsCalendarStore.h"
#include "store/core/Store.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

CalendarSettingsSection::CalendarSettingsSection(WideFormStyle* form, Store& store, CalendarSync& sync)
    : QObject(form), m_store(store), m_sync(sync) {
    m_section = form->addSection(QStringLiteral("Calendar"));
    m_enabled = new QCheckBox(m_section);
    m_section->addRow(QStringLiteral("Show deadlines in your calendar app"), m_enabled);
    // clicked comes from the user and not from setChecked(), so refresh() can set the boxes
    // without starting a sync. Connecting toggled instead would loop back.
    connect(m_enabled, &QCheckBox::clicked, this, &CalendarSettingsSection::turn);

    m_tasks = new QCheckBox(m_section);
    m_tasksRow = m_section->addRow(QStringLiteral("Task due dates"), m_tasks);
    connect(m_tasks, &QCheckBox::clicked, this, [this](bool on) {
        m_sync.setTasksSetting(on ? QStringLiteral("Everyone's") : QStringLiteral("None"));
        m_sync.syncNow(m_store);
    });
    m_invoices = new QCheckBox(m_section);
    m_invoicesRow = m_section->addRow(QStringLiteral("Invoice due dates"), m_invoices);
    connect(m_invoices, &QCheckBox::clicked, this, [this](bool on) {
        m_sync.setInvoices(on);
        m_sync.syncNow(m_store);
    });
    m_statusRow = makeStatusRow();
    m_section->addRow(m_statusRow);

    m_section->setFooter(
        QStringLiteral("Adds project deadlines and milestones (and, if you choose, tasks and invoice "
                       "due dates) to a “Tamrel Studio” calendar on this computer, kept up to date "
                       "while the app is open. Add it once to your calendar app: ") +
        IcsCalendarStore::pathIn(store.folder()));
    connect(&m_sync, &CalendarSync::statusChanged, this, &CalendarSettingsSection::refresh);
    // Comes last because refresh() writes to all the widgets made above, m_status in
    // makeStatusRow() included.
    refresh();
}

// Sets m_status and m_update as well as returning the row that holds them.
QWidget* CalendarSettingsSection::makeStatusRow() {
    auto* row = new QWidget(m_section);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_status = new FitLabel(QString(), row);
    m_status->setTextStyle(Theme::TextStyle::caption);
    m_status->setColorRole(&Theme::secondary);
    layout->addWidget(m_status, 1, Qt::AlignVCenter);
    m_update = new QPushButton(QStringLiteral("Update now"), row);
    Ui::handCursor(m_update);
    layout->addWidget(m_update);
    connect(m_update, &QPushButton::clicked, this, [this] { m_sync.syncNow(m_store); });
    return row;
}

void CalendarSettingsSection::turn(bool on) {
    if (on) {
        if (m_sync.requestAccess()) {
            m_sync.setEnabled(true);
            m_sync.syncNow(m_store);
        } else {
            // The click has already ticked the box; with access refused, the refresh() below
            // unticks it again.
            m_sync.setEnabled(false);
        }
        refresh();
        return;
    }
    // The mirror stops before the question: answering "Cancel" only keeps the events there.
    m_sync.setEnabled(false);
    refresh();
    if (Ui::confirm(m_section->window(),
                    QStringLiteral("Remove the Tamrel Studio calendar from this computer?"),
                    QStringLiteral("Its events are only copies of what's in Tamrel Studio."),
                    QStringLiteral("Remove")))
        m_sync.removeCalendar();
}

void CalendarSettingsSection::refresh() {
    const bool on = m_sync.enabled();
    m_enabled->setChecked(on);
    // Any value but "None" shows as ticked, while a click stores just "Everyone's" or "None".
    // Unticking and ticking again therefore turns some other value into "Everyone's".
    m_tasks->setChecked(m_sync.tasksSetting() != u"None");
    m_invoices->setChecked(m_sync.invoices());
    m_status->setText(m_sync.status());
    // The rows are hidden rather than removed, so their boxes keep following the preferences while
    // the calendar is off.
    for (QWidget* row : {m_tasksRow, m_invoicesRow, m_statusRow})
        m_section->setRowVisible(row, on);
}
