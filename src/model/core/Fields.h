#pragma once

// The field list every stored record declares, and the equality and hashing rules records share.
//
// A record lists its stored fields once, in declaration order:
//
//   struct Contact {
//       QUuid id; QString name; std::optional<QUuid> authorId; ...
//       static auto fields() {
//           return fieldList(field("id", &Contact::id), field("name", &Contact::name), ...);
//       }
//   };
//
// and gets `==` and `qHash` here, and its JSON form from the codec (model/core/Json.h). `field`
// is required unless its type is std::optional (then a missing key or null reads as absent);
// `fieldOr` keeps the member's default when the key is missing or null. Whole numbers are stored
// as qint64, so any number a file holds reads; rules clamp where they use one.
//
// No JSON library here: record headers include this, and most of the program includes them. For
// the same reason the list is a FieldList, not a std::tuple: a tuple of 30 fields costs every file
// that includes the record as much to compile as the rest of Qt's value types together. (A
// std::tuple still works, at that price.)

#include "model/core/Labelled.h"
#include "model/core/RecordList.h"

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Json {

template <class C, class M> struct Field {
    const char* key;
    M C::*member;
    bool defaulted;
};

template <class C, class M> constexpr Field<C, M> field(const char* key, M C::*member) {
    return {key, member, false};
}
template <class C, class M> constexpr Field<C, M> fieldOr(const char* key, M C::*member) {
    return {key, member, true};
}

// A flat list of fields: one base per field, so building one asks the compiler for little.
template <size_t I, class F> struct FieldSlot {
    F field;
};
template <class Indices, class... F> struct FieldSlots;
template <size_t... I, class... F> struct FieldSlots<std::index_sequence<I...>, F...> : FieldSlot<I, F>... {};
template <class... F> struct FieldList : FieldSlots<std::index_sequence_for<F...>, F...> {};

template <class... F> constexpr FieldList<F...> fieldList(F... fields) {
    return {{{fields}...}};
}

// The I-th field and the count of fields of a record's list.
template <size_t I, class F> constexpr const F& fieldAt(const FieldSlot<I, F>& slot) {
    return slot.field;
}
template <size_t I, class... F> constexpr const auto& fieldAt(const std::tuple<F...>& fields) {
    return std::get<I>(fields);
}
template <class L> struct FieldCount;
template <class... F> struct FieldCount<FieldList<F...>> : std::integral_constant<size_t, sizeof...(F)> {};
template <class... F> struct FieldCount<std::tuple<F...>> : std::integral_constant<size_t, sizeof...(F)> {};
template <class T> constexpr size_t fieldCount = FieldCount<decltype(T::fields())>::value;

// Calls fn(field...) with every field of T, in declaration order.
template <class T, class Fn> constexpr decltype(auto) withFields(Fn&& fn) {
    return [&]<size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
        const auto fields = T::fields();
        return fn(fieldAt<I>(fields)...);
    }(std::make_index_sequence<fieldCount<T>>{});
}

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept Record = requires { T::fields(); };

// Text compares under canonical equivalence; only text that can hold combining marks pays for
// normalising.
bool mayNeedNormalising(const QString& text);
inline bool textEqual(const QString& a, const QString& b) {
    if (a == b)
        return true;
    if (!mayNeedNormalising(a) && !mayNeedNormalising(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}
inline size_t textHash(const QString& text, size_t seed) {
    return mayNeedNormalising(text) ? qHash(text.normalized(QString::NormalizationForm_C), seed)
                                    : qHash(text, seed);
}

// A stored whole number brought into the range a rule can use.
inline int clamped(qint64 value, int low, int high) {
    return int(value < low ? low : value > high ? high : value);
}

// Equality and hashing of one field type: `equal(a, b)` and `hash(value, seed)`.
template <class T, class Enable = void> struct Equality;

// Types whose own == and qHash are the rule.
template <class T> struct PlainEquality {
    static bool equal(const T& a, const T& b) { return a == b; }
    static size_t hash(const T& value, size_t seed) { return qHash(value, seed); }
};

template <> struct Equality<bool> : PlainEquality<bool> {};
template <> struct Equality<int> : PlainEquality<int> {};
template <> struct Equality<qint64> : PlainEquality<qint64> {};
template <> struct Equality<QUuid> : PlainEquality<QUuid> {};
template <> struct Equality<QByteArray> : PlainEquality<QByteArray> {};

template <> struct Equality<QString> {
    static bool equal(const QString& a, const QString& b) { return textEqual(a, b); }
    static size_t hash(const QString& s, size_t seed) { return textHash(s, seed); }
};

template <> struct Equality<double> {
    static bool equal(double a, double b) { return a == b; } // 0 == -0; NaN equals nothing
    static size_t hash(double d, size_t seed) { return qHash(d == 0 ? 0.0 : d, seed); }
};

template <> struct Equality<QDateTime> {
    static bool equal(const QDateTime& a, const QDateTime& b) {
        if (!a.isValid() || !b.isValid())
            return a.isValid() == b.isValid();
        return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch();
    }
    static size_t hash(const QDateTime& date, size_t seed) {
        return qHash(date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), seed);
    }
};

template <class E> struct Equality<E, std::enable_if_t<Labelled<E>>> {
    static bool equal(E a, E b) { return a == b; }
    static size_t hash(E e, size_t seed) { return qHash(static_cast<int>(e), seed); }
};

template <class T> struct Equality<std::optional<T>> {
    static bool equal(const std::optional<T>& a, const std::optional<T>& b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a || Equality<T>::equal(*a, *b);
    }
    static size_t hash(const std::optional<T>& value, size_t seed) {
        seed = qHash(value.has_value(), seed);
        return value ? Equality<T>::hash(*value, seed) : seed;
    }
};

// Any list with size() and iteration: same length, equal elements in the same order. A list
// that shares its data with the other (constData()) is equal without a look at the elements.
template <class L, class E = typename L::value_type> struct ListEquality {
    static bool equal(const L& a, const L& b) {
        if (a.size() != b.size())
            return false;
        if constexpr (requires { a.constData(); })
            if (a.constData() == b.constData())
                return true;
        auto other = b.begin();
        for (const E& element : a)
            if (!Equality<E>::equal(element, *other++))
                return false;
        return true;
    }
    static size_t hash(const L& list, size_t seed) {
        seed = qHash(qsizetype(list.size()), seed);
        for (const E& element : list)
            seed = Equality<E>::hash(element, seed);
        return seed;
    }
};

template <class T> struct Equality<QList<T>> : ListEquality<QList<T>> {};

// Workspace lists: a record both lists hold is equal without a look at its fields.
template <class T> struct Equality<RecordList<T>> : ListEquality<RecordList<T>> {
    static bool equal(const RecordList<T>& a, const RecordList<T>& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!a.sharesWith(i, b, i) && !Equality<T>::equal(a[i], b[i]))
                return false;
        return true;
    }
};

template <class T> struct Equality<T, std::enable_if_t<Record<T>>> {
    static bool equal(const T& a, const T& b) {
        return withFields<T>(
            [&](const auto&... f) { return (fieldEqual(a.*(f.member), b.*(f.member)) && ...); });
    }
    template <class M> static bool fieldEqual(const M& a, const M& b) { return Equality<M>::equal(a, b); }

    static size_t hash(const T& record, size_t seed) {
        withFields<T>([&](const auto&... f) { ((seed = fieldHash(record.*(f.member), seed)), ...); });
        return seed;
    }
    template <class M> static size_t fieldHash(const M& value, size_t seed) {
        return Equality<M>::hash(value, seed);
    }
};

} // namespace Json

using Json::field;
using Json::fieldList;
using Json::fieldOr;

// Equality and hashing of every record by the shared rules.
template <Json::Record T> bool operator==(const T& a, const T& b) {
    return Json::Equality<T>::equal(a, b);
}
template <Json::Record T> size_t qHash(const T& record, size_t seed = 0) {
    return Json::Equality<T>::hash(record, seed);
}
