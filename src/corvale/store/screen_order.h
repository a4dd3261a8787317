// The screen-order file: the user's order of a browse screen's sections, per screen.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace corvale {

class Store;

// Screen key ("screen-home" for Home) to its section identifiers, in the order of the keys'
// UTF-8 bytes (code point order), as the file lists them. What was read from the file stays in
// the file's text, each entry a place in it, so that reading a long file makes no string per
// line; the entries set during the run are kept apart and win over the file's.
class ScreenOrder {
public:
    ScreenOrder() = default;
    // Reads the file's text in one pass; a later line of the same key replaces an earlier one.
    static ScreenOrder fromText(QString text);

    // The saved identifiers of the screen; none when nothing is saved for it.
    std::optional<QStringList> find(QStringView key) const;
    // Makes `sections` the saved identifiers of the screen, replacing what was there.
    void set(const QString &key, const QStringList &sections);
    // Every entry, in key order.
    QList<std::pair<QString, QStringList>> entries() const;

    friend bool operator==(const ScreenOrder &a, const ScreenOrder &b) { return a.entries() == b.entries(); }

    // Code point order of two texts, without converting them.
    static bool keyLess(QStringView a, QStringView b);

private:
    // One line of the file: where its key and its list of identifiers lie in m_text.
    struct Line {
        qsizetype keyAt;
        qsizetype keySize;
        qsizetype listAt;
        qsizetype listSize;
    };
    QStringView keyOf(const Line &line) const { return QStringView(m_text).sliced(line.keyAt, line.keySize); }
    QStringList sectionsOf(const Line &line) const;
    // The file's entry of the key, none when the file has none.
    const Line *fileEntry(QStringView key) const;

    struct KeyLess {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return keyLess(a, b); }
    };

    QString m_text;
    std::vector<Line> m_lines; // in key order, one per key
    std::map<QString, QStringList, KeyLess> m_set;
};

// Whether a key or section identifier fits on a line of the file.
bool isStorableWord(QStringView word);

ScreenOrder parseScreenOrder(QString text);
// The whole file's text; entries the file cannot hold are left out (with a debug line).
QString formatScreenOrder(const ScreenOrder &order);

ScreenOrder loadScreenOrder(Store &store);
void saveScreenOrder(Store &store, const ScreenOrder &order);

// What of one entry the file can hold: absent for an unstorable key or no storable section.
std::optional<QStringList> storableOrder(const QString &key, const QStringList &sections);

// The display order of a screen's sections, as indices into `sections` (the player's order,
// each with an optional identifier). Sections flagged in `pinned` come first, in the player's
// order; the saved order moves only the others.
QList<qsizetype> orderSections(const QList<std::optional<QString>> &sections, const QList<bool> &pinned,
                               const QStringList &saved);

// The toast after the user saved a new order; `cannotSave` is !Store::canSave().
QString rearrangedMessage(const QString &key, const QStringList &sections, bool cannotSave);

} // namespace corvale
