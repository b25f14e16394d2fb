#pragma once

#include "model/core/Activity.h"
#include "model/core/Client.h"
#include "model/core/Note.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

struct Database;
struct Project;
class Store;

// What the Clients screen and a client page do to the workspace. Each is one change (one undo
// step); an action on a client that is gone does nothing.
namespace ClientActions {

// A new unarchived client named "New client", onboarding; its id.
QUuid addClient(Store& store);
void setArchived(Store& store, const QUuid& clientId, bool archived);

// A new draft invoice of the client with the next number and one blank line; its id.
std::optional<QUuid> newInvoice(Store& store, const QUuid& clientId);
// The contact a new project gets: the first primary contact, else the first contact.
std::optional<QUuid> projectContact(const Client& client);
// A new planned project of the client, led by the user; its id.
std::optional<QUuid> newProject(Store& store, const QUuid& clientId);

// Contacts. The first contact of a client is primary, later ones stakeholders.
std::optional<QUuid> addContact(Store& store, const QUuid& clientId);
void removeContact(Store& store, const QUuid& clientId, const QUuid& contactId);
void editContact(Store& store, const QUuid& clientId, const Contact& contact);
// The projects, of any client, whose contact is this one, in stored order.
QList<Project> projectsOfContact(const Database& db, const QUuid& contactId);
// "mailto:" with the address when it is one address (trimmed of spaces and tabs); else nothing.
std::optional<QUrl> mailUrl(const QString& email);
// Notes, newest first (equal dates in the order they were added).
QList<Note> sortedNotes(const QList<Note>& notes);
// Whether a draft holds more than spaces, tabs and line breaks.
bool canAddNote(const QString& draft);
void addNote(Store& store, const QUuid& clientId, const QString& draft,
             const std::optional<QUuid>& projectId);
void deleteNote(Store& store, const QUuid& clientId, const QUuid& noteId);

// The activity log, newest first (equal dates in logging order).
QList<Activity> sortedActivities(const QList<Activity>& activities);
// Whether the summary holds more than spaces and tabs (a line break counts as something).
bool canLog(const QString& summary);
void logActivity(Store& store, const QUuid& clientId, ActivityKind kind, const QDateTime& date,
                 const QString& summary);
void deleteActivity(Store& store, const QUuid& clientId, const QUuid& activityId);
QString kindLabel(ActivityKind kind); // "Email", "Call", …
QString kindSymbol(ActivityKind kind);

} // namespace ClientActions
