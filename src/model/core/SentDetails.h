#pragma once

#include "model/core/Fields.h"

#include <QString>
#include <QUuid>

#include <optional>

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
