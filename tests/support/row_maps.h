// Row structs of the window's list models filled from plain objects (QML's arrays of objects
// with the rows' role names), as the publishers would fill them. Roles left out keep their
// defaults; a nested list of rows (a browse entry's tiles or chips) is filled the same way.
#pragma once

#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <tuple>
#include <type_traits>

namespace corvale::test {

template <typename Row>
Row rowFromMap(const QVariantMap &map);

template <typename T>
T valueFromVariant(const QVariant &value)
{
    if constexpr (requires { T::value_type::fields(); }) {
        T list;
        for (const QVariant &entry : value.toList())
            list.append(rowFromMap<typename T::value_type>(entry.toMap()));
        return list;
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
                        row.*(field.member) = valueFromVariant<T>(map.value(name));
                    }
                }(),
                ...);
        },
        Row::fields());
    return row;
}

template <typename Row>
QList<Row> rowsFromList(const QVariantList &list)
{
    QList<Row> rows;
    rows.reserve(list.size());
    for (const QVariant &entry : list)
        rows.append(rowFromMap<Row>(entry.toMap()));
    return rows;
}

} // namespace corvale::test
