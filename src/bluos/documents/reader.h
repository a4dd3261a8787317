// The one declarative reader of the players' mapped XML documents (status, sync status, queue,
// presets, configuration). A record type is described once by a RecordSpec: its name and a table
// of FieldSpecs, each naming where the value comes from ("@name" an attribute, "name" a child
// element, "$text" the element's own text) and where it goes. readDocument walks the reply with
// QXmlStreamReader in one pass and fills the record, or fails whole on the first error.
#pragma once

#include "bluos/documents/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace bluos::documents {

enum class ValueKind : quint8 {
    Text,
    U8,
    U32,
    Bool,
    // Lenient numbers: a value that does not parse leaves the field absent instead of failing.
    LenientU8,
    LenientU16,
    LenientU32,
    LenientI32,
    LenientF32,
    LenientF64,
    Record,
    List,
};

enum class Presence : quint8 { Required, Optional, List };

// One converted scalar on its way into a record.
struct Value {
    QString text;
    qint64 integer = 0;
    double real = 0;
    bool flag = false;
};

struct RecordSpec;

struct FieldSpec {
    std::string_view key; // "@etag", "title1" or "$text"
    ValueKind kind;
    Presence presence;
    const RecordSpec *record; // the nested record type of Record and List fields
    void (*store)(void *object, Value &value); // scalars
    void *(*child)(void *object); // Record and List: a new nested object to fill
};

struct RecordSpec {
    std::string_view name; // "Status": errors say "struct Status"
    std::span<const FieldSpec> fields;
};

// How many records may be open at once before the reader gives up.
inline constexpr int recursionLimit = 128;

// Reads `bytes` into `object`, which must be a default-constructed value of the type that `spec`
// describes. Returns the error, or nothing when the record was read whole.
std::optional<DocumentError> readInto(const RecordSpec &spec, void *object, const QByteArray &bytes);

template <typename T>
DocumentResult<T> readDocument(const RecordSpec &spec, const QByteArray &bytes)
{
    T record{};
    if (auto error = readInto(spec, &record, bytes))
        return std::move(*error);
    return record;
}

// Building field tables from member pointers: the member's type decides the value kind and the
// presence (std::optional is optional, QList is a list, a plain member is required).
inline constexpr struct LenientTag {
} lenient;

namespace detail {

template <typename>
struct Member;
template <typename C, typename M>
struct Member<M C::*> {
    using Class = C;
    using Type = M;
};

template <typename T>
struct Unwrapped {
    using Type = T;
    static constexpr Presence presence = Presence::Required;
};
template <typename T>
struct Unwrapped<std::optional<T>> {
    using Type = T;
    static constexpr Presence presence = Presence::Optional;
};
template <typename T>
struct Unwrapped<QList<T>> {
    using Type = T;
    static constexpr Presence presence = Presence::List;
};

template <typename T>
constexpr ValueKind scalarKind(bool isLenient)
{
    if constexpr (std::is_same_v<T, QString>)
        return ValueKind::Text;
    else if constexpr (std::is_same_v<T, bool>)
        return ValueKind::Bool;
    else if constexpr (std::is_same_v<T, quint8>)
        return isLenient ? ValueKind::LenientU8 : ValueKind::U8;
    else if constexpr (std::is_same_v<T, quint16>)
        return ValueKind::LenientU16;
    else if constexpr (std::is_same_v<T, quint32>)
        return isLenient ? ValueKind::LenientU32 : ValueKind::U32;
    else if constexpr (std::is_same_v<T, qint32>)
        return ValueKind::LenientI32;
    else if constexpr (std::is_same_v<T, float>)
        return ValueKind::LenientF32;
    else if constexpr (std::is_same_v<T, double>)
        return ValueKind::LenientF64;
    else
        static_assert(!sizeof(T), "no value kind for this member type");
}

template <auto M>
void storeScalar(void *object, Value &value)
{
    using Traits = Member<decltype(M)>;
    using T = typename Unwrapped<typename Traits::Type>::Type;
    auto &member = static_cast<typename Traits::Class *>(object)->*M;
    if constexpr (std::is_same_v<T, QString>)
        member = std::move(value.text);
    else if constexpr (std::is_same_v<T, bool>)
        member = value.flag;
    else if constexpr (std::is_floating_point_v<T>)
        member = T(value.real);
    else
        member = T(value.integer);
}

template <auto M>
void *makeChild(void *object)
{
    using Traits = Member<decltype(M)>;
    auto &member = static_cast<typename Traits::Class *>(object)->*M;
    if constexpr (Unwrapped<typename Traits::Type>::presence == Presence::List)
        return &member.emplaceBack();
    else
        return &member.emplace();
}

} // namespace detail

// A text, number or boolean field; numbers are strict.
template <auto M>
constexpr FieldSpec field(std::string_view key)
{
    using U = detail::Unwrapped<typename detail::Member<decltype(M)>::Type>;
    return {key, detail::scalarKind<typename U::Type>(false), U::presence, nullptr, &detail::storeScalar<M>, nullptr};
}

// A number read leniently: what does not parse leaves the field absent.
template <auto M>
constexpr FieldSpec field(std::string_view key, LenientTag)
{
    using U = detail::Unwrapped<typename detail::Member<decltype(M)>::Type>;
    static_assert(std::is_arithmetic_v<typename U::Type> && !std::is_same_v<typename U::Type, bool>);
    return {key, detail::scalarKind<typename U::Type>(true), U::presence, nullptr, &detail::storeScalar<M>, nullptr};
}

// A nested record (std::optional member) or a list of records (QList member).
template <auto M>
constexpr FieldSpec field(std::string_view key, const RecordSpec &record)
{
    using U = detail::Unwrapped<typename detail::Member<decltype(M)>::Type>;
    static_assert(U::presence != Presence::Required, "nested records are optional or lists");
    return {key,         U::presence == Presence::List ? ValueKind::List : ValueKind::Record,
            U::presence, &record,
            nullptr,     &detail::makeChild<M>};
}

} // namespace bluos::documents
