/*
 * Turns user actions on clients into changes of the store. Most edits go through editClient, which
 * looks the client up by id inside the update, so callers hold ids rather than pointers. Functions
 * that create something build it first, then add it in one update and return its id. The remaining
 * functions only read: they sort, check input or give labels, and the adding functions repeat the
 * input checks themselves.
 */
#include "clients/core/ClientActions.h"

#include "clients/core/ClientsFilter.h"
#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "store/core/Store.h"
#include "ui/core/NumberText.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Edits the client with the id as one change; nothing when it is gone.
template <class Edit> void editClient(Store& store, const QUuid& clientId, Edit edit) {
    // The edit runs on the client found at that moment; false reports that nothing was touched.
    store.update([&](Database& db) {
        Client* client = db.clients.editById(clientId);
        if (!client)
            return false;
        edit(*client);
        return true;
    });
}

// Takes the list by value, so the caller's order stays as it was. The strict comparison with a
// stable sort keeps ties in place: days 3, 5a, 5b come out as 5a, 5b, 3.
template <class T> QList<T> newestFirst(QList<T> list) {
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.date > b.date; });
    return list;
}

} // namespace

// The manager is filled in before the append, so the client arrives complete in a single change.
// The id comes from the local copy and needs no second lookup.
QUuid ClientActions::addClient(Store& store) {
    Client client = Client::create(QStringLiteral("New client"));
    client.accountManagerId = store.db().settings.meId;
    store.update([&](Database& db) { db.clients.append(client); });
    return client.id;
}

void ClientActions::setArchived(Store& store, const QUuid& clientId, bool archived) {
    editClient(store, clientId, [&](Client& client) { client.archived = archived; });
}

std::optional<QUuid> ClientActions::newInvoice(Store& store, const QUuid& clientId) {
    if (!store.db().clients.containsId(clientId))
        return std::nullopt;
    return InvoiceMakers::newInvoice(store, clientId, std::nullopt, {}).id;
}

std::optional<QUuid> ClientActions::projectContact(const Client& client) {
    for (const Contact& contact : client.contacts)
        if (contact.role == ContactRole::primary)
            return contact.id;
    if (!client.contacts.isEmpty())
        return client.contacts.first().id;
    return std::nullopt;
}

// The client pointer is used only before the update, so nothing relies on it once the database
// changes.
std::optional<QUuid> ClientActions::newProject(Store& store, const QUuid& clientId) {
    const Client* client = store.db().clients.byId(clientId);
    if (!client)
        return std::nullopt;
    Project project = Project::create(QStringLiteral("New project"), clientId);
    project.leadId = store.db().settings.meId;
    project.contactId = projectContact(*client);
    // The change hook numbers it.
    store.update([&](Database& db) { db.projects.append(project); });
    return project.id;
}

// The result stays empty when the client is gone, because the edit that sets it never runs. The
// role depends only on whether the list is empty: after the sole contact is removed, the next one
// added is primary again, but removing a primary among several promotes nobody.
std::optional<QUuid> ClientActions::addContact(Store& store, const QUuid& clientId) {
    std::optional<QUuid> added;
    editClient(store, clientId, [&](Client& client) {
        Contact contact = Contact::create(
            {}, {}, client.contacts.isEmpty() ? ContactRole::primary : ContactRole::stakeholder);
        added = contact.id;
        client.contacts.append(contact);
    });
    return added;
}

void ClientActions::removeContact(Store& store, const QUuid& clientId, const QUuid& contactId) {
    editClient(store, clientId, [&](Client& client) {
        client.contacts.removeIf([&](const Contact& contact) { return contact.id == contactId; });
    });
}

// Looks at the stored contact first, so saving one without differences never starts an update.
void ClientActions::editContact(Store& store, const QUuid& clientId, const Contact& contact) {
    const Client* client = store.db().clients.byId(clientId);
    if (!client)
        return;
    const auto at = std::find_if(client->contacts.begin(), client->contacts.end(),
                                 [&](const Contact& c) { return c.id == contact.id; });
    if (at == client->contacts.end() || *at == contact)
        return;
    // An index is carried over instead of the iterator, which belongs to the list as read and may
    // not fit the list opened for editing.
    const qsizetype index = at - client->contacts.begin();
    editClient(store, clientId, [&](Client& edited) { edited.contacts[index] = contact; });
}

// A project without a contact never matches, since an empty optional equals no id, not even a null
// one.
QList<Project> ClientActions::projectsOfContact(const Database& db, const QUuid& contactId) {
    QList<Project> out;
    for (const Project& project : db.projects)
        if (project.contactId == contactId)
            out.append(project);
    return out;
}

// The pattern wants text on both sides of a single @ and needs no dot after it: name@host passes,
// while name@host?cc=x fails at the question mark.
std::optional<QUrl> ClientActions::mailUrl(const QString& email) {
    const QString address = NumberText::trimmed(email);
    // One address, nothing a link could carry beyond it (no second address, query or header).
    static const QRegularExpression oneAddress(
        QStringLiteral("^[^\\s@,;:?&/<>\"()\\[\\]\\\\]+@[^\\s@,;:?&/<>\"()\\[\\]\\\\]+$"));
    if (!oneAddress.match(address).hasMatch())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // setPath takes decoded text by default, so a percent sign in the address is kept as a literal
    // character, not read as an escape.
    url.setPath(address);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

QList<Note> ClientActions::sortedNotes(const QList<Note>& notes) {
    return newestFirst(notes);
}

bool ClientActions::canAddNote(const QString& draft) {
    return !draft.trimmed().isEmpty();
}

void ClientActions::addNote(Store& store, const QUuid& clientId, const QString& draft,
                            const std::optional<QUuid>& projectId) {
    // Checked here too, so a blank draft adds nothing whatever the caller did. The draft is handed
    // on as typed, with its surrounding spaces.
    if (!canAddNote(draft))
        return;
    Note note = Note::create(draft, store.db().settings.meId);
    note.projectId = projectId;
    editClient(store, clientId, [&](Client& client) { client.notes.append(note); });
}

void ClientActions::deleteNote(Store& store, const QUuid& clientId, const QUuid& noteId) {
    editClient(store, clientId,
               [&](Client& client) { client.notes.removeIf([&](const Note& n) { return n.id == noteId; }); });
}

QList<Activity> ClientActions::sortedActivities(const QList<Activity>& activities) {
    return newestFirst(activities);
}

bool ClientActions::canLog(const QString& summary) {
    return !NumberText::trimmed(summary).isEmpty();
}

void ClientActions::logActivity(Store& store, const QUuid& clientId, ActivityKind kind, const QDateTime& date,
                                const QString& summary) {
    if (!canLog(summary))
        return;
    Activity entry = Activity::create(kind, summary, store.db().settings.meId);
    // The caller's date replaces the one from create, so a call logged today can be dated last
    // week, and sortedActivities places it there.
    entry.date = date;
    editClient(store, clientId, [&](Client& client) { client.activities.append(entry); });
}

void ClientActions::deleteActivity(Store& store, const QUuid& clientId, const QUuid& activityId) {
    editClient(store, clientId, [&](Client& client) {
        client.activities.removeIf([&](const Activity& a) { return a.id == activityId; });
    });
}

QString ClientActions::kindLabel(ActivityKind kind) {
    return caseLabel(kind);
}

// The switch has no default, which lets the compiler warn about a new kind; until it gets a case
// it shows the ellipsis.
QString ClientActions::kindSymbol(ActivityKind kind) {
    switch (kind) {
    case ActivityKind::email:
        return QStringLiteral("envelope");
    case ActivityKind::call:
        return QStringLiteral("phone");
    case ActivityKind::meeting:
        return QStringLiteral("person.2");
    case ActivityKind::other:
        break;
    }
    return QStringLiteral("ellipsis.circle");
}
