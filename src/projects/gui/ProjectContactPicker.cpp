/*
 * Shows the contact stored in a project and writes a new choice back through ProjectEdit. Handlers
 * keep only the project's id and look the project up again at each click, so they act on the
 * store's present data and do nothing once the project is gone. refresh() rebuilds the whole row
 * from the store; the constructor calls it once, and since nothing here listens to the store,
 * later changes appear only when it is called again.
 */
#include "projects/gui/ProjectContactPicker.h"

#include "clients/core/ClientTab.h"
#include "model/core/Fmt.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectContacts.h"
#include "projects/core/ProjectEdit.h"
#include "projects/gui/ProjectColors.h"
#include "store/core/Store.h"
#include "ui/core/Opener.h"
#include "ui/core/UrlText.h"
#include "ui/gui/ElidingComboBox.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
QToolButton* iconButton(const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(ProjectColors::symbol(symbol));
    Ui::handCursor(button);
    return button;
}

// Searches only the contacts of the project's present client, so an id left over from another
// client gives nothing, just as an unset one does. The result is a copy and stays valid when the
// store changes.
std::optional<Contact> chosenContact(const Database& db, const Project& project) {
    for (const Contact& contact : ProjectContacts::of(db, project.clientId))
        if (project.contactId == contact.id)
            return contact;
    return std::nullopt;
}
} // namespace

ProjectContactPicker::ProjectContactPicker(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_projectId(projectId) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_noContacts = new QLabel(QStringLiteral("This client has no contacts yet"), this);
    m_noContacts->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_noContacts);
    m_addContact = new QPushButton(QStringLiteral("Add contact\u2026"), this);
    row->addWidget(m_addContact);
    m_picker = new ElidingComboBox(this);
    m_picker->setAccessibleName(QStringLiteral("Client contact"));
    row->addWidget(m_picker);
    m_email = iconButton(QStringLiteral("envelope"), this);
    m_call = iconButton(QStringLiteral("phone"), this);
    m_open = iconButton(QStringLiteral("arrow.up.right.square"), this);
    row->addWidget(m_email);
    row->addWidget(m_call);
    row->addWidget(m_open);
    row->addStretch(1);

    // Both buttons share this lambda, which does nothing for a project without a client. "Add
    // contact" passes false, so the client page opens with no contact picked out.
    const auto openClient = [this](bool withContact) {
        const Project* project = m_store.db().projects.byId(m_projectId);
        if (project && project->clientId)
            open(m_nav, *project->clientId, withContact ? project->contactId : std::nullopt);
    };
    connect(m_addContact, &QPushButton::clicked, this, [openClient] { openClient(false); });
    connect(m_open, &QToolButton::clicked, this, [openClient] { openClient(true); });
    // activated fires only when the user picks an entry. The clear(), addItem() and
    // setCurrentIndex() calls in refresh() therefore never write to the project; a signal for
    // every index change would store a contact at each refill.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        // "None" is added without data, so its QVariant is invalid and the choice clears
        // contactId.
        const QVariant data = m_picker->itemData(index);
        const std::optional<QUuid> id = data.isValid() ? std::optional(data.toUuid()) : std::nullopt;
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) { p.contactId = id; });
    });
    connect(m_email, &QToolButton::clicked, this, [this] {
        const Project* project = m_store.db().projects.byId(m_projectId);
        const auto contact = project ? chosenContact(m_store.db(), *project) : std::nullopt;
        // An address that yields no URL makes the click do nothing, even though the button shows
        // for any text that isn't empty.
        if (const auto url = contact ? ProjectContacts::emailUrl(contact->email) : std::nullopt)
            Opener::open(m_store, *url);
    });
    connect(m_call, &QToolButton::clicked, this, [this] {
        const Project* project = m_store.db().projects.byId(m_projectId);
        const auto contact = project ? chosenContact(m_store.db(), *project) : std::nullopt;
        if (const auto url = contact ? UrlText::phone(contact->phone) : std::nullopt)
            Opener::open(m_store, *url);
    });
    refresh();
}

void ProjectContactPicker::refresh() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    if (!project)
        return;
    const QList<Contact> contacts = ProjectContacts::of(m_store.db(), project->clientId);
    const bool none = contacts.isEmpty();
    m_noContacts->setVisible(none);
    m_addContact->setVisible(none);
    m_picker->setVisible(!none);
    m_picker->clear();
    m_picker->addItem(QStringLiteral("None"));
    // Contacts start at row 1, behind "None" at row 0. With two contacts and the second one
    // chosen, findData() gives 2; with no contact stored the index is 0.
    for (const Contact& contact : contacts)
        m_picker->addItem(ProjectContacts::choiceText(contact), contact.id);
    const std::optional<Contact> chosen = chosenContact(m_store.db(), *project);
    // A stored contact that isn't this client's shows no choice at all.
    m_picker->setCurrentIndex(chosen ? m_picker->findData(chosen->id) : (project->contactId ? -1 : 0));
    m_email->setVisible(chosen && !chosen->email.isEmpty());
    m_call->setVisible(chosen && !chosen->phone.isEmpty());
    m_open->setVisible(chosen.has_value());
    if (chosen) {
        m_email->setToolTip(QStringLiteral("Email ") + chosen->email);
        m_call->setToolTip(QStringLiteral("Call ") + chosen->phone);
        m_open->setToolTip(QStringLiteral("Open ") + Fmt::named(chosen->name) +
                           QStringLiteral("'s details on the client page"));
    }
}

void ProjectContactPicker::open(NavModel& nav, const QUuid& clientId, const std::optional<QUuid>& contactId) {
    // The request is set before navigating, so whatever navigate() sets off already finds the tab
    // and contact to show.
    ClientTabRequest::set(clientId, ClientTab::contacts, contactId);
    nav.navigate(Route::client(clientId));
}
