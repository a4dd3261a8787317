// Persistent list models of the window's interface: one generic model over a plain row struct,
// which brings a republished list up to date with precise inserts, removes, moves and changes.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

namespace corvale {

// One field of a row struct, as a model role: its QML name and the member it reads. A field of
// the row's place (its number in the list, which the callbacks send back) is no part of what the
// row is: a row that moved is still the same row, with a new number.
template <typename Row, typename T>
struct RowField {
    const char *name;
    T Row::*member;
    bool positional = false;
};

template <typename Row, typename T>
constexpr RowField<Row, T> rowField(const char *name, T Row::*member)
{
    return {name, member, false};
}

// A field that numbers the row's place (see RowField), or says what is being done to the row for
// a moment (an edit under way): no part of what the row is either, so a row that moves and is
// marked in one change is still one move.
template <typename Row, typename T>
constexpr RowField<Row, T> placeField(const char *name, T Row::*member)
{
    return {name, member, true};
}

// A row struct describes itself with `static constexpr auto fields()` returning a tuple of
// RowFields, in role order.
template <typename Row>
concept DescribedRow = requires
{
    Row::fields();
};

// Texts longer than this are cut before the window keeps them. Nobody reads that far, and a
// player's text of megabytes (a reply may hold up to 4 MiB) would block the GUI thread for
// seconds while the view lays it out.
inline constexpr qsizetype windowTextLimit = 4000;

// The one place where a text enters the window's data: a longer text is cut to windowTextLimit
// characters, the last of them an ellipsis (never half of a surrogate pair).
QString windowText(const QString &text);

namespace detail {

template <typename Row>
void capRow(Row &row);

// Cuts the texts a value holds, in place (texts, lists of texts, nested lists of rows).
template <typename T>
void capValue(T &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        if (value.size() > windowTextLimit)
            value = windowText(value);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        for (QString &text : value)
            capValue(text);
    } else if constexpr (requires { T::value_type::fields(); }) {
        for (auto &row : value)
            capRow(row);
    }
}

template <typename Row>
void capRow(Row &row)
{
    std::apply([&](const auto &...field) { (capValue(row.*(field.member)), ...); }, Row::fields());
}

template <typename T>
bool sameValue(const T &a, const T &b)
{
    if constexpr (std::is_floating_point_v<T>) {
        // Bit for bit, so a NaN that stays a NaN is no change and -0 versus 0 is one.
        return std::memcmp(&a, &b, sizeof(T)) == 0; // NOLINT(bugprone-suspicious-memory-comparison)
    } else {
        return a == b;
    }
}

template <typename Row>
QVariantMap rowToMap(const Row &row);

template <typename T>
QVariant toVariant(const T &value)
{
    if constexpr (requires { T::value_type::fields(); }) {
        // A nested list of rows (the entries of a browse section) reaches QML as an array of
        // objects, which Repeater and ListView take as a model.
        QVariantList list;
        list.reserve(value.size());
        for (const auto &row : value)
            list.append(rowToMap(row));
        return list;
    } else {
        return QVariant::fromValue(value);
    }
}

template <typename Row>
QVariantMap rowToMap(const Row &row)
{
    QVariantMap map;
    std::apply(
        [&](const auto &...field) {
            ((map.insert(QString::fromLatin1(field.name), toVariant(row.*(field.member)))), ...);
        },
        Row::fields());
    return map;
}

template <typename Row>
bool sameRow(const Row &a, const Row &b)
{
    return std::apply([&](const auto &...field) { return (sameValue(a.*(field.member), b.*(field.member)) && ...); },
                      Row::fields());
}

// The same row, wherever it stands: every field but those of its place is the same.
template <typename Row>
bool sameIdentity(const Row &a, const Row &b)
{
    return std::apply(
        [&](const auto &...field) {
            return ((field.positional || sameValue(a.*(field.member), b.*(field.member))) && ...);
        },
        Row::fields());
}

} // namespace detail

// The QObject face shared by every list model of the window: a notifying row count, a revision
// that moves on every change (so bindings that read single rows through get() re-evaluate), and
// get() for QML code that needs one row outside a delegate.
class ListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    int revision() const { return m_revision; }

    // The row at `row` as an object of its roles; the empty row (every text empty, every number 0,
    // every flag false) when there is none.
    Q_INVOKABLE virtual QVariantMap get(int row) const = 0;

    // Tells the views that the rows now hold the program's answer to what the user changed:
    // a control that shows a value of the user's own (a flipped switch, a slider let go) shows
    // the row's value again, even where that value did not change (a refused write).
    void restate() { Q_EMIT restated(); }

Q_SIGNALS:
    void countChanged();
    void revisionChanged();
    void restated();

protected:
    void bump();

private:
    int m_revision = 0;
};

// A list model over rows of a DescribedRow struct.
template <DescribedRow Row>
class RowListModel : public ListModelBase {
public:
    using ListModelBase::ListModelBase;

    static constexpr int fieldCount = int(std::tuple_size_v<decltype(Row::fields())>);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const int field = role - Qt::UserRole - 1;
        if (field < 0 || field >= fieldCount)
            return {};
        return fieldValue(m_rows.at(index.row()), field);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        int role = Qt::UserRole + 1;
        std::apply([&](const auto &...field) { ((names.insert(role++, QByteArray(field.name))), ...); }, Row::fields());
        return names;
    }

    QVariantMap get(int row) const override
    {
        return detail::rowToMap(row >= 0 && row < m_rows.size() ? m_rows.at(row) : Row{});
    }

    const QList<Row> &rows() const { return m_rows; }
    const Row &at(int row) const { return m_rows.at(row); }

    // Brings the model to `rows` with the fewest notifications. Rows are matched by what they
    // are, leaving out the fields of their place: the same rows at both ends stay; a single row
    // moved within the rest is a move; the rest is changed in place, with rows inserted or removed
    // at its end. Only when no row at all keeps its place (and there was more than one to keep) is
    // it a reset. Then every row whose fields differ (a moved row's new number among them) is one
    // dataChanged of the roles that differ, neighbours with the same roles changed taken together.
    void replace(QList<Row> rows)
    {
        for (Row &row : rows)
            detail::capRow(row);
        const int oldCount = int(m_rows.size());
        const int newCount = int(rows.size());
        int head = 0;
        while (head < oldCount && head < newCount && detail::sameIdentity(m_rows.at(head), rows.at(head)))
            ++head;
        int tail = 0;
        while (tail < oldCount - head && tail < newCount - head
               && detail::sameIdentity(m_rows.at(oldCount - 1 - tail), rows.at(newCount - 1 - tail)))
            ++tail;
        const int oldMid = oldCount - head - tail;
        const int newMid = newCount - head - tail;

        bool changed = false;
        if (oldMid == newMid && oldMid >= 2 && tryMove(rows, head, head + oldMid - 1)) {
            changed = true;
        } else if (oldMid != 0 || newMid != 0) {
            const int overlap = std::min(oldMid, newMid);
            if (overlap > 1 && head == 0 && tail == 0 && !anySame(rows, overlap)) {
                reset(std::move(rows));
                return;
            }
            const int cut = head + overlap;
            if (newMid > oldMid) {
                beginInsertRows({}, cut, cut + (newMid - oldMid) - 1);
                for (int i = cut; i < cut + (newMid - oldMid); ++i)
                    m_rows.insert(i, rows.at(i));
                endInsertRows();
                Q_EMIT countChanged();
                changed = true;
            } else if (oldMid > newMid) {
                beginRemoveRows({}, cut, cut + (oldMid - newMid) - 1);
                m_rows.remove(cut, oldMid - newMid);
                endRemoveRows();
                Q_EMIT countChanged();
                changed = true;
            }
        }
        if (changeInPlace(rows) || changed)
            bump();
    }

    // Replaces the whole list, rebuilding every delegate (for a list whose controls must start anew).
    void reset(QList<Row> rows)
    {
        for (Row &row : rows)
            detail::capRow(row);
        const int oldCount = int(m_rows.size());
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (oldCount != m_rows.size())
            Q_EMIT countChanged();
        bump();
    }

    // Overwrites one row and reports the roles that changed; false when `row` is out of range.
    bool setRow(int row, Row value)
    {
        if (row < 0 || row >= m_rows.size())
            return false;
        detail::capRow(value);
        const QList<int> roles = changedRoles(m_rows.at(row), value);
        if (roles.isEmpty())
            return true;
        m_rows[row] = value;
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, roles);
        bump();
        return true;
    }

    // Adds one row at the end.
    void append(Row value)
    {
        detail::capRow(value);
        const int at = int(m_rows.size());
        beginInsertRows({}, at, at);
        m_rows.append(value);
        endInsertRows();
        Q_EMIT countChanged();
        bump();
    }

private:
    static QVariant fieldValue(const Row &row, int wanted)
    {
        QVariant out;
        int i = 0;
        std::apply(
            [&](const auto &...field) {
                ((i++ == wanted ? void(out = detail::toVariant(row.*(field.member))) : void()), ...);
            },
            Row::fields());
        return out;
    }

    static QList<int> changedRoles(const Row &a, const Row &b)
    {
        QList<int> roles;
        int role = Qt::UserRole + 1;
        std::apply(
            [&](const auto &...field) {
                ((detail::sameValue(a.*(field.member), b.*(field.member)) ? void(++role) : void(roles.append(role++))),
                 ...);
            },
            Row::fields());
        return roles;
    }

    bool anySame(const QList<Row> &rows, int overlap) const
    {
        for (int i = 0; i < overlap; ++i) {
            if (detail::sameIdentity(m_rows.at(i), rows.at(i)))
                return true;
        }
        return false;
    }

    // Writes `rows` (as many as the model holds) over the rows in place, one dataChanged for each
    // run of neighbours whose same roles changed; false when nothing differed.
    bool changeInPlace(const QList<Row> &rows)
    {
        bool any = false;
        int runFirst = -1;
        QList<int> runRoles;
        auto flush = [&](int last) {
            if (runFirst >= 0)
                Q_EMIT dataChanged(index(runFirst), index(last), runRoles);
            runFirst = -1;
        };
        for (int i = 0; i < m_rows.size(); ++i) {
            QList<int> roles = changedRoles(m_rows.at(i), rows.at(i));
            if (roles.isEmpty() || roles != runRoles)
                flush(i - 1);
            if (roles.isEmpty())
                continue;
            m_rows[i] = rows.at(i);
            any = true;
            if (runFirst < 0) {
                runFirst = i;
                runRoles = std::move(roles);
            }
        }
        flush(int(m_rows.size()) - 1);
        return any;
    }

    // The middle [first, last] of both lists holds the same rows but for one that moved from one
    // end of it to the other: report that as one move (the rows' new numbers follow as changes).
    bool tryMove(const QList<Row> &rows, int first, int last)
    {
        auto sameRange = [&](int oldFrom, int newFrom, int length) {
            for (int i = 0; i < length; ++i) {
                if (!detail::sameIdentity(m_rows.at(oldFrom + i), rows.at(newFrom + i)))
                    return false;
            }
            return true;
        };
        const int length = last - first;
        if (detail::sameIdentity(m_rows.at(first), rows.at(last)) && sameRange(first + 1, first, length)) {
            beginMoveRows({}, first, first, {}, last + 1);
            m_rows.move(first, last);
            endMoveRows();
            return true;
        }
        if (detail::sameIdentity(m_rows.at(last), rows.at(first)) && sameRange(first, first + 1, length)) {
            beginMoveRows({}, last, last, {}, first);
            m_rows.move(last, first);
            endMoveRows();
            return true;
        }
        return false;
    }

    QList<Row> m_rows;
};

} // namespace corvale
