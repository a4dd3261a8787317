// The fingerprint of the window's row records, read from the fields they describe themselves
// with: a field added to a record is in its rows' fingerprints without another edit.
#pragma once

#include "corvale/publish/fingerprint.h"
#include "corvale/window/list_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstring>
#include <tuple>
#include <type_traits>

namespace corvale {

template <DescribedRow Row>
void fingerprintRows(Fingerprint &f, const QList<Row> &rows);

namespace detail {

template <typename T>
void fingerprintValue(Fingerprint &f, const T &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        f.text(value);
    } else if constexpr (std::is_same_v<T, QUrl>) {
        f.text(value.toString());
    } else if constexpr (std::is_same_v<T, QStringList>) {
        f.u64(quint64(value.size()));
        for (const QString &text : value)
            f.text(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        f.flag(value);
    } else if constexpr (std::is_same_v<T, double>) {
        // Bit for bit, as the models compare them.
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        f.u64(bits);
    } else if constexpr (std::is_integral_v<T>) {
        f.i64(qint64(value));
    } else {
        fingerprintRows(f, value); // a nested list of rows
    }
}

} // namespace detail

// Feeds every field of `row`, in the record's field order.
template <DescribedRow Row>
void fingerprintRow(Fingerprint &f, const Row &row)
{
    std::apply([&](const auto &...field) { (detail::fingerprintValue(f, row.*(field.member)), ...); }, Row::fields());
}

// Feeds the number of rows, then each row.
template <DescribedRow Row>
void fingerprintRows(Fingerprint &f, const QList<Row> &rows)
{
    f.u64(quint64(rows.size()));
    for (const Row &row : rows)
        fingerprintRow(f, row);
}

} // namespace corvale
