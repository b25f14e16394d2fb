/*
 * Turns enumerations into stored text and back by position. The macro makes the enumerators and
 * their names from one argument list, so a case's integer value is also its index in names(). The
 * conversions and the listing of cases all rely on that match. Each name table is built on first
 * use and then kept.
 */
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Stored enumerations: each case is stored as its name. Declare one with
//   TAMREL_LABELLED(TeamRole, owner, admin, member, freelancer)
// which defines `enum class TeamRole` and its traits: rawValue(), fromRaw<TeamRole>(),
// allCases<TeamRole>(), at global scope. Display labels live with the screens that show them.

template <class E> struct LabelledTraits; // specialised by TAMREL_LABELLED

namespace LabelledDetail {
std::vector<std::string> splitNames(const char* commaSeparated);
}

template <class E>
concept Labelled = requires { LabelledTraits<E>::names(); };

template <Labelled E> inline const QString& rawValue(E value) {
    // Converted once per enumeration, so the returned reference stays valid after the call.
    static const QList<QString> texts = [] {
        QList<QString> out;
        for (const std::string& name : LabelledTraits<E>::names())
            out.append(QString::fromStdString(name));
        return out;
    }();
    // The value must be a declared case, as it indexes the list directly.
    return texts[static_cast<int>(value)];
}

// The match is exact and case-sensitive: "member" in the TeamRole example above is found at 2, and
// unknown text gives nullopt.
template <Labelled E> inline std::optional<E> fromRaw(std::string_view text) {
    const auto& names = LabelledTraits<E>::names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
            return static_cast<E>(i);
    return std::nullopt;
}

template <Labelled E> inline std::optional<E> fromRaw(const QString& text) {
    return fromRaw<E>(std::string_view(text.toStdString()));
}

template <Labelled E> inline QList<E> allCases() {
    QList<E> out;
    const auto count = LabelledTraits<E>::names().size();
    for (size_t i = 0; i < count; ++i)
        out.append(static_cast<E>(i));
    return out;
}

template <Labelled E> inline size_t qHash(E value, size_t seed = 0) {
    return ::qHash(static_cast<int>(value), seed);
}

// Cases must be plain names without initialisers: `b = 5` would be stored as "b=5", and its value
// would no longer be its index.
#define TAMREL_LABELLED(Name, ...)                                                                           \
    enum class Name { __VA_ARGS__ };                                                                         \
    template <> struct LabelledTraits<Name> {                                                                \
        static const std::vector<std::string>& names() {                                                    \
            static const std::vector<std::string> list = LabelledDetail::splitNames(#__VA_ARGS__);           \
            return list;                                                                                     \
        }                                                                                                    \
    };
