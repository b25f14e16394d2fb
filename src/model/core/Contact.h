/*
 * Defines a client's contact as a plain value: create() gives it a fresh random id, and fields()
 * pairs its members with their key names.
 */
#pragma once

#include "model/core/Fields.h"

#include <QString>
#include <QUuid>

TAMREL_LABELLED(ContactRole, primary, decisionMaker, billing, stakeholder)

// One person at a client.
struct Contact {
    QUuid id;
    QString name;
    QString email;
    QString phone;
    QString jobTitle;
    ContactRole role = ContactRole::primary;

    static Contact create(const QString& name = {}, const QString& email = {},
                          ContactRole role = ContactRole::primary) {
        // Values are positional and must follow the member order; phone and jobTitle start empty.
        return {QUuid::createUuid(), name, email, {}, {}, role};
    }

    static auto fields() {
        using C = Contact;
        return fieldList(
            field("id", &C::id),       field("name", &C::name),         field("email", &C::email),
            field("phone", &C::phone), field("jobTitle", &C::jobTitle), field("role", &C::role));
    }
};
