#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Store;
struct Invoice;
struct Quote;

// What a client would notice on a document before it is e-mailed: each problem one whole
// sentence, in the order the checks run; empty when nothing was found. Reads the live settings,
// also for a document already sent.
namespace SendCheck {

QStringList problems(const Invoice& invoice, const Store& store);
QStringList problems(const Quote& quote, const Store& store);

// The alert that lists the problems: "Check INV-0007 before you send it", then one bulleted line
// per problem.
QString confirmMessage(const QString& number);
QString confirmText(const QStringList& problems);
QString confirmButton(); // "Email Anyway"

// The shared warning alert: message, informative text and the confirming button; true only
// when that button was pressed.
using Confirm =
    std::function<bool(const QString& message, const QString& informativeText, const QString& button)>;

// True at once for no problems; otherwise the user's answer to the alert.
bool goAhead(const QStringList& problems, const QString& number, const Confirm& confirm);

} // namespace SendCheck
