/*
 * Copies client, project and business details out of the database into plain values, and turns
 * those values back into model records for printing. take() fills the client and project parts
 * through setClient() and setProject(), then copies the settings through one table of member
 * pairs. printedSettings() walks the same table the other way. brought() takes a second snapshot
 * for the same ids and compares it with this one.
 */
#include "model/core/SentDetails.h"

#include "model/core/Database.h"

namespace {
// Rebuilt records sort before any real date and never show it.
QDateTime distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}
// The business and bank fields frozen from the settings, and the footer.
template <class F> void forEachBusinessField(F f) {
    using S = SentDetails;
    using T = Settings;
    // Each pair names the frozen member and its live source, and the table serves both take() and
    // printedSettings(), so a pair added here is frozen and printed alike.
    f(&S::businessName, &T::businessName);
    f(&S::address, &T::address);
    f(&S::email, &T::email);
    f(&S::phone, &T::phone);
    f(&S::vatNumber, &T::vatNumber);
    f(&S::companyNumber, &T::companyNumber);
    f(&S::bankName, &T::bankName);
    f(&S::accountName, &T::accountName);
    f(&S::sortCode, &T::sortCode);
    f(&S::accountNumber, &T::accountNumber);
    f(&S::iban, &T::iban);
    f(&S::swift, &T::swift);
    f(&S::paymentLink, &T::paymentLink);
    f(&S::footer, &T::invoiceFooter);
}
} // namespace

QUuid SentDetails::blankId() {
    static const QUuid id;
    return id;
}

SentDetails SentDetails::take(const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
                              const Database& db) {
    SentDetails details;
    details.setClient(clientId, db);
    details.setProject(projectId, db);
    forEachBusinessField(
        [&](QString SentDetails::*frozen, QString Settings::*live) { details.*frozen = db.settings.*live; });
    return details;
}

void SentDetails::setClient(const std::optional<QUuid>& id, const Database& db) {
    // The id is kept even when no client is found, so brought() can look it up again later.
    clientId = id;
    const auto found = db.clientOrDeleted(id);
    if (!found) {
        client.reset();
        return;
    }
    const auto contact = found->billingContact();
    // Without a billing contact both contact texts stay empty, which printedClient() reads as no
    // contact.
    client = Party{found->name, found->address, found->vatNumber, contact ? contact->name : QString(),
                   contact ? contact->email : QString()};
}

void SentDetails::setProject(const std::optional<QUuid>& id, const Database& db) {
    projectId = id;
    const Project* found = id ? db.projects.byId(*id) : nullptr;
    if (found)
        project = Job{found->name, found->number};
    else
        project.reset();
}

std::optional<SentDetails> SentDetails::brought(const Database& upTo) const {
    SentDetails fresh = take(clientId, projectId, upTo);
    // A part that can't be looked up falls back to the frozen one before the comparison, so a
    // vanished client alone doesn't count as a change.
    if (!fresh.client)
        fresh.client = client;
    if (!fresh.project)
        fresh.project = project;
    if (fresh == *this)
        return std::nullopt;
    return fresh;
}

std::optional<Client> SentDetails::printedClient() const {
    if (!client)
        return std::nullopt;
    Client rebuilt;
    rebuilt.id = clientId.value_or(blankId());
    rebuilt.name = client->name;
    rebuilt.address = client->address;
    rebuilt.vatNumber = client->vatNumber;
    rebuilt.createdAt = distantPast();
    // Either text is enough to rebuild a contact: an e-mail with no name still gives one.
    if (!client->contactName.isEmpty() || !client->contactEmail.isEmpty())
        rebuilt.contacts = {
            Contact{blankId(), client->contactName, client->contactEmail, {}, {}, ContactRole::billing}};
    return rebuilt;
}

std::optional<Project> SentDetails::printedProject() const {
    if (!project)
        return std::nullopt;
    Project rebuilt;
    rebuilt.id = projectId.value_or(blankId());
    rebuilt.name = project->name;
    rebuilt.number = project->number;
    rebuilt.startDate = distantPast();
    rebuilt.createdAt = distantPast();
    return rebuilt;
}

Settings SentDetails::printedSettings(const Settings& live) const {
    // Starting from the live copy means whatever the table leaves out, such as the logo, font and
    // currency, follows the current settings.
    Settings s = live;
    forEachBusinessField(
        [&](QString SentDetails::*frozen, QString Settings::*field) { s.*field = this->*frozen; });
    return s;
}
