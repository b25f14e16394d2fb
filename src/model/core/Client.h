#pragma once

#include "model/core/Activity.h"
#include "model/core/Fields.h"
#include "model/core/Contact.h"
#include "model/core/Credential.h"
#include "model/core/Note.h"
#include "model/core/ProjectFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

TAMREL_LABELLED(ClientStatus, onboarding, active, paused, former)

// One client of the studio, with its people, notes, activity log, logins and files.
struct Client {
    QUuid id;
    QString name;
    std::optional<QByteArray> logo; // image bytes
    QString website;
    QString industry;
    QString address;
    QString vatNumber;
    ClientStatus status = ClientStatus::onboarding;
    std::optional<QUuid> accountManagerId;
    bool archived = false;
    QList<Contact> contacts;
    QList<Note> notes;
    QList<Activity> activities;
    QDateTime createdAt;
    // Absent and empty differ for these two: an absent list stays out of the file.
    std::optional<QList<Credential>> credentials;
    std::optional<QList<ProjectFile>> files;

    // The blank client: a new id and created now, everything else at its default.
    static Client create(const QString& name = {});

    // The contact invoices, quotes and reports are addressed to: the first billing contact with an
    // e-mail address, else the first primary one with one, else the first with one.
    std::optional<Contact> billingContact() const;

    QList<ProjectFile> fileList() const { return files.value_or(QList<ProjectFile>()); }

    static auto fields() {
        using C = Client;
        return fieldList(field("id", &C::id),
                         field("name", &C::name),
                         field("logo", &C::logo),
                         field("website", &C::website),
                         field("industry", &C::industry),
                         field("address", &C::address),
                         field("vatNumber", &C::vatNumber),
                         field("status", &C::status),
                         field("accountManagerId", &C::accountManagerId),
                         field("archived", &C::archived),
                         field("contacts", &C::contacts),
                         field("notes", &C::notes),
                         field("activities", &C::activities),
                         field("createdAt", &C::createdAt),
                         field("credentials", &C::credentials),
                         field("files", &C::files));
    }
};
