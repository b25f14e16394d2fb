#pragma once

#include <QString>

#include <stdexcept>

// A stored file (or part of one) that can't be read; `path` names the JSON value.
class DecodeError : public std::runtime_error {
public:
    DecodeError(const QString& path, const QString& reason);
    QString path;
    QString reason;
    // "invoices[3].lines[0].unitPrice: the value is missing" (or the reason alone at the root).
    QString message() const;
};

// A value that can't be written (a number that is not finite, a date that was never set).
class EncodeError : public std::runtime_error {
public:
    explicit EncodeError(const QString& reason);
    QString reason;
};
