/*
 * Asks the user to confirm and then moves a client to the bin, telling the caller whether that
 * happened.
 */
#include "clients/gui/ClientPrompts.h"

#include "model/core/Fmt.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "ui/gui/Ui.h"

bool ClientPrompts::binClient(QWidget* parent, Store& store, const QUuid& clientId) {
    const Client* client = store.db().clients.byId(clientId);
    // An unknown id ends here without a question, and the caller gets the same false as for a
    // refusal.
    if (!client)
        return false;
    if (!Ui::confirm(
            parent, QStringLiteral("Delete ") + Fmt::named(client->name) + QStringLiteral("?"),
            // One client: the singular, as the project's confirmation has it.
            QStringLiteral("It goes to Recently deleted for 30 days, so you can restore it. Invoices and "
                           "quotes already sent to it are kept. Its saved logins are removed from the "
                           "keyring only when it is deleted for good. Archiving is usually better."),
            QStringLiteral("Delete")))
        return false;
    // Only the id is used after the question; the client pointer serves just for the name in it.
    Bin::binClient(store, clientId);
    return true;
}
