#pragma once

#include "model/core/Fields.h"

#include <QString>
#include <QUuid>

#include <optional>

struct Client;
struct Database;
struct Project;
struct Settings;

// The client, project and business details printed on an invoice or quote, frozen when it is
// sent so that it keeps printing what the client received.
struct SentDetails {
    // The client part.
    struct Party {
        QString name;
        QString address;
        QString vatNumber;
        QString contactName;
        QString contactEmail;

        static auto fields() {
            using P = Party;
            return fieldList(field("name", &P::name), field("address", &P::address),
                             field("vatNumber", &P::vatNumber), field("contactName", &P::contactName),
                             field("contactEmail", &P::contactEmail));
        }
    };

    // The project part.
    struct Job {
        QString name;
        std::optional<QString> number;

        static auto fields() { return fieldList(field("name", &Job::name), field("number", &Job::number)); }
    };

    std::optional<QUuid> clientId;
    std::optional<Party> client;
    std::optional<QUuid> projectId;
    std::optional<Job> project;
    QString businessName;
    QString address;
    QString email;
    QString phone;
    QString vatNumber;
    QString companyNumber;
    QString bankName;
    QString accountName;
    QString sortCode;
    QString accountNumber;
    QString iban;
    QString swift;
    QString paymentLink;
    QString footer;

    // The identity of records rebuilt from a snapshot when the real one isn't known (the nil UUID).
    static QUuid blankId();

    // A snapshot of the client, the project and the business part of the settings, as they are now.
    static SentDetails take(const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
                            const Database& db);
    // Re-takes the client part: from the live client, else one still in the bin, else none.
    void setClient(const std::optional<QUuid>& id, const Database& db);
    // Re-takes the project part from the live project; a binned project leaves none.
    void setProject(const std::optional<QUuid>& id, const Database& db);
    // A fresh snapshot for this one's own ids when anything printed has changed, else nothing. A client
    // or project that can't be found any more keeps printing as frozen.
    std::optional<SentDetails> brought(const Database& upTo) const;

    // The client and project to print in place of the live ones; nothing without that part.
    std::optional<Client> printedClient() const;
    std::optional<Project> printedProject() const;
    // The live settings with the business and bank fields and the footer taken from the snapshot.
    Settings printedSettings(const Settings& live) const;

    static auto fields() {
        using S = SentDetails;
        return fieldList(field("clientId", &S::clientId),
                         field("client", &S::client),
                         field("projectId", &S::projectId),
                         field("project", &S::project),
                         field("businessName", &S::businessName),
                         field("address", &S::address),
                         field("email", &S::email),
                         field("phone", &S::phone),
                         field("vatNumber", &S::vatNumber),
                         field("companyNumber", &S::companyNumber),
                         field("bankName", &S::bankName),
                         field("accountName", &S::accountName),
                         field("sortCode", &S::sortCode),
                         field("accountNumber", &S::accountNumber),
                         field("iban", &S::iban),
                         field("swift", &S::swift),
                         field("paymentLink", &S::paymentLink),
                         field("footer", &S::footer));
    }
};
