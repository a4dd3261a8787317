// A record that is exactly one of several alternatives: the wrapper the messages, the pages and
// the open modes share around their std::variant, so that each of them only lists its
// alternatives and adds what is its own.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace corvale {

namespace detail {
template <typename T, typename Variant>
struct IsAlternative : std::false_type {};
template <typename T, typename... Alternatives>
struct IsAlternative<T, std::variant<Alternatives...>> : std::bool_constant<(std::is_same_v<T, Alternatives> || ...)> {
};

template <typename Variant>
struct AllComparable : std::false_type {};
template <typename... Alternatives>
struct AllComparable<std::variant<Alternatives...>>
    : std::bool_constant<(std::equality_comparable<Alternatives> && ...)> {};
} // namespace detail

// True when T (without reference or const) is one of the alternatives of Variant; keeps the
// converting constructor below from taking anything else.
template <typename T, typename Variant>
concept AlternativeOf = detail::IsAlternative<std::remove_cvref_t<T>, Variant>::value;

// `Alternatives` declares the alternative types and `Variant`, the std::variant of them in
// their fixed order; deriving from it keeps their names where they were (Record::Name). The
// record derives from this and inherits its constructors:
//   struct SettingsOpenAlternatives { struct Root {}; ...; using Variant = std::variant<Root, ...>; };
//   struct SettingsOpen : VariantRecord<SettingsOpenAlternatives> { using VariantRecord::VariantRecord; };
template <typename Alternatives>
struct VariantRecord : Alternatives {
    using Variant = typename Alternatives::Variant;

    // The first alternative.
    VariantRecord() = default;
    template <AlternativeOf<Variant> T>
    VariantRecord(T &&alternative) : value(std::forward<T>(alternative))
    {}

    // The alternative's position in the fixed order.
    std::size_t index() const { return value.index(); }

    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(value);
    }
    template <typename T>
    const T *as() const
    {
        return std::get_if<T>(&value);
    }
    template <typename T>
    T *as()
    {
        return std::get_if<T>(&value);
    }

    // By content; only for records whose alternatives all compare.
    bool operator==(const VariantRecord &other) const requires detail::AllComparable<Variant>::value
    {
        return value == other.value;
    }

    Variant value;
};

} // namespace corvale
