// Row records of the window's models made from plain objects, the way QML tests describe them:
// an object of role names, where roles left out keep their defaults and a list of row records
// (a browse section's entries) is a list of such objects.
#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <tuple>
#include <type_traits>

namespace corvale::test {

template <typename T>
struct IsRowList : std::false_type {};
template <typename Row>
    requires requires { Row::fields(); }
struct IsRowList<QList<Row>> : std::true_type {};

template <typename Row>
Row rowFromMap(const QVariantMap &map);

template <typename T>
T fieldFromVariant(const QVariant &value)
{
    if constexpr (IsRowList<T>::value) {
        T rows;
        for (const QVariant &row : value.toList())
            rows.append(rowFromMap<typename T::value_type>(row.toMap()));
        return rows;
    } else {
        return value.template value<T>();
    }
}

template <typename Row>
Row rowFromMap(const QVariantMap &map)
{
    Row row;
    std::apply(
        [&](const auto &...field) {
            (
                [&] {
                    const QString name = QString::fromLatin1(field.name);
                    if (map.contains(name)) {
                        using T = std::remove_cvref_t<decltype(row.*(field.member))>;
                        row.*(field.member) = fieldFromVariant<T>(map.value(name));
                    }
                }(),
                ...);
        },
        Row::fields());
    return row;
}

// A list of rows from a list of objects.
template <typename Row>
QList<Row> rowsFromList(const QVariantList &list)
{
    QList<Row> rows;
    for (const QVariant &entry : list)
        rows.append(rowFromMap<Row>(entry.toMap()));
    return rows;
}

} // namespace corvale::test
