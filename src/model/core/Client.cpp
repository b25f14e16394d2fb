/*
 * Creates blank clients and picks the contact to address, by running one search over the contacts
 * with ever looser conditions.
 */
#include "model/core/Client.h"

#include "model/core/Clock.h"

Client Client::create(const QString& name) {
    Client client;
    client.id = QUuid::createUuid();
    client.name = name;
    client.createdAt = Clock::now();
    return client;
}

std::optional<Contact> Client::billingContact() const {
    // The address is neither trimmed nor checked: one space counts as an address.
    auto first = [&](auto matches) -> std::optional<Contact> {
        for (const Contact& contact : contacts)
            if (!contact.email.isEmpty() && matches(contact))
                return contact;
        return std::nullopt;
    };
    // Each search goes through the whole list, so a billing contact in last place still wins over
    // a primary one in first place.
    if (auto billing = first([](const Contact& c) { return c.role == ContactRole::billing; }))
        return billing;
    if (auto primary = first([](const Contact& c) { return c.role == ContactRole::primary; }))
        return primary;
    return first([](const Contact&) { return true; });
}
