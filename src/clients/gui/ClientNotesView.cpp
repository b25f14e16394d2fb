/*
 * Shows one client's notes as text rows and takes new ones through a composer. Edits go one way:
 * the button, Ctrl+Return and the row menu change the store through ClientActions, the store's
 * change notice runs refresh, and refresh rebuilds the model's rows from the store. The rows are
 * therefore never edited directly, and each one carries its note's id so that clicks and the menu
 * can find the note again.
 */
#include "clients/gui/ClientNotesView.h"

#include "clients/core/ClientActions.h"
#include "clients/gui/ClientLogList.h"
#include "clients/gui/TextRowDelegate.h"
#include "clients/gui/TextRowsModel.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/TabMovesFocus.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

ClientNotesView::ClientNotesView(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_clientId(clientId) {
    m_model = new TextRowsModel(this);
    m_list = ClientLogList::make(m_model, QStringLiteral("No notes yet. Notes are private to you."), this);
    QHBoxLayout* composer = ClientLogList::layOut(this, m_list);
    m_draft = new QPlainTextEdit(this);
    m_draft->setPlaceholderText(QStringLiteral("Write a note\u2026"));
    m_draft->setAccessibleName(QStringLiteral("Note"));
    tabMovesFocus(m_draft);
    const int line = m_draft->fontMetrics().lineSpacing();
    // Room for three lines of text plus 12 pixels: with a line spacing of 17 that makes 63. It is
    // worked out once, from the font the field has at this moment.
    m_draft->setFixedHeight(line * 3 + 12);
    composer->addWidget(m_draft, 1, Qt::AlignBottom);
    m_project =
        new ProjectPicker(store, QString(), std::nullopt, clientId, QStringLiteral("No project"), this);
    m_project->setFixedWidth(180);
    composer->addWidget(m_project, 0, Qt::AlignBottom);
    m_add = new QPushButton(QStringLiteral("Add note"), this);
    composer->addWidget(m_add, 0, Qt::AlignBottom);

    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(shortcut, &QShortcut::activated, this, &ClientNotesView::addNote);
    connect(m_add, &QPushButton::clicked, this, &ClientNotesView::addNote);
    // Runs on each change of the draft, including the clear in addNote, so the button follows the
    // same test that addNote applies itself.
    connect(m_draft, &QPlainTextEdit::textChanged, this,
            [this] { m_add->setEnabled(ClientActions::canAddNote(m_draft->toPlainText())); });
    // The row only gives an id, so the note is looked up in the store at the moment of the click.
    // A client or note that has gone since, or a note without a project, leads nowhere.
    connect(ClientLogList::delegateOf(m_list), &TextRowDelegate::triggered, this,
            [this](const QModelIndex& index) {
                if (const Client* client = m_store.db().clients.byId(m_clientId))
                    for (const Note& note : client->notes)
                        if (note.id == index.data(TextRowsModel::IdRole).toUuid() && note.projectId)
                            m_nav.navigate(Route::project(*note.projectId));
            });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ClientLogList::showMenu(m_list, at, QStringLiteral("Delete note"), [this](const QUuid& id) {
            ClientActions::deleteNote(m_store, m_clientId, id);
        });
    });
    new ShownChanges(store, this, StoreChange::clients | StoreChange::projects,
                     [this](const StoreChange&) { refresh(); });
    // The draft starts empty without emitting textChanged, so the button's first state has to be
    // set by hand.
    m_add->setEnabled(false);
    refresh();
}

// Rebuilds the whole list from the store. If the client no longer exists the rows stay empty, and
// the list falls back to its hint.
void ClientNotesView::refresh() {
    const Client* client = m_store.db().clients.byId(m_clientId);
    QList<TextRowsModel::Row> rows;
    if (client)
        for (const Note& note : ClientActions::sortedNotes(client->notes)) {
            TextRowsModel::Row row;
            row.id = note.id;
            row.title = ClientLogList::when(note.date);
            if (note.projectId) {
                const Project* project = m_store.db().projects.byId(*note.projectId);
                // A note whose project id finds no project reads "No project", while a note that
                // never had a project keeps an empty link.
                row.link = project ? project->name : QStringLiteral("No project");
            }
            row.body = note.text;
            rows.append(row);
        }
    m_model->setRows(rows);
}

// The test is repeated here because the shortcut reaches this method even while the button is
// disabled.
void ClientNotesView::addNote() {
    if (!ClientActions::canAddNote(m_draft->toPlainText()))
        return;
    // The draft must be read before it is cleared.
    ClientActions::addNote(m_store, m_clientId, m_draft->toPlainText(), m_project->selection());
    m_draft->clear();
}
