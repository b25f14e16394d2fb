#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The tabs of a client page, in order; each is known by its label.
enum class ClientTab { details, contacts, files, logins, notes, activity, projects, invoices };

namespace ClientTabs {

QList<ClientTab> all();
QString label(ClientTab tab);
// The tab whose label is exactly `text`, letter case included.
std::optional<ClientTab> fromLabel(const QString& text);
// The tab named after "--client-tab" (compared with each label in lower case, the argument as
// given), else Details.
ClientTab initial(const QStringList& arguments);

} // namespace ClientTabs

// What another page asks of the next client page to come on screen: the tab to open on and the
// contact to pick out. Each part is served once, to the first page (or contacts tab) that takes it;
// a page of another client drops it unserved, so a request whose client had gone (its page never
// came) doesn't open an unrelated client on that tab.
namespace ClientTabRequest {

void set(const QUuid& clientId, ClientTab tab, const std::optional<QUuid>& contactId);
// The tab asked for the page of `clientId`; the request is taken either way.
std::optional<ClientTab> takeNext(const QUuid& clientId);
// The contact to pick out on the contacts tab of `clientId`; taken either way.
std::optional<QUuid> takeHighlightContact(const QUuid& clientId);
// Clears both, as at start-up.
void clear();

} // namespace ClientTabRequest
