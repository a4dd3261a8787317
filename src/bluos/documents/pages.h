// Readers of the player's own web pages: the forms of a page, the network-shares form, the music
// services list, the diagnostics pairs, report tables, the firmware page's paragraph and link,
// and the header message of a page. Pure functions of the page text; none of them fails: a page
// without what a reader looks for gives an empty result.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <optional>

namespace bluos {

struct FormOption {
    QString value;
    QString label;
    bool selected = false;
    bool operator==(const FormOption &) const = default;
};

// One visible control of a form. A radio group is one Choice field at its first button's place.
struct FormField {
    enum class Kind { Text, Password, Choice, Checkbox };
    QString name;
    std::optional<QString> label;
    Kind kind = Kind::Text;
    // A text or password input's starting value; a checkbox's value attribute ("on" when
    // absent), which is what is sent when it is ticked.
    QString value;
    QList<FormOption> options; // Choice only
    QString id;
    QString placeholder;
    bool checked = false; // Checkbox only
    bool operator==(const FormField &) const = default;
};

struct SubmitButton {
    QString name;
    QString value;
    bool operator==(const SubmitButton &) const = default;
};

struct WebForm {
    QString action; // as written; empty when absent
    bool post = false;
    std::map<QString, QString> hidden; // by name; a later input of one name replaces the value
    QList<FormField> fields; // page order
    QList<SubmitButton> buttons; // page order
    bool operator==(const WebForm &) const = default;
};

struct ShareCheckbox {
    QString name; // references decoded
    QString label;
    bool operator==(const ShareCheckbox &) const = default;
};

struct ShareForm {
    std::optional<QString> action;
    QList<ShareCheckbox> checkboxes;
    bool operator==(const ShareForm &) const = default;
};

struct ServiceEntry {
    QString name;
    QString href;
    bool operator==(const ServiceEntry &) const = default;
};

struct DetailLine {
    QString label;
    QString value;
    bool operator==(const DetailLine &) const = default;
};

struct PageLink {
    QString text;
    QString target;
    bool operator==(const PageLink &) const = default;
};

// What the firmware page says: the first paragraph of its content and its first link.
struct UpgradePage {
    std::optional<QString> paragraph;
    std::optional<PageLink> link;
    bool operator==(const UpgradePage &) const = default;
};

namespace pages {

// Runs of white space become one blank, the ends are trimmed, trailing colons are dropped.
QString cleanLabel(QStringView text);

// The visible text of a fragment: tags, comments and script bodies dropped (a tag is no word
// break), references decoded afterwards, words joined by single spaces.
QString plainText(QStringView fragment);

// A table cell from just after "<td": the rest of its opening tag skipped, plain text, trailing
// colons and white space removed.
QString cellText(QStringView cell);

// The text after the first `open` up to the first `close` after it.
std::optional<QStringView> textBetween(QStringView text, QStringView open, QStringView close);

// Every complete form of the page in page order: fields, buttons and hidden values; hidden
// elements (the hidden attribute, display:none) and their content are left out.
QList<WebForm> readForms(QStringView html);

// The form whose id is "configshareform" (its action) and every checkbox input of the page.
ShareForm readSharesForm(QStringView html);

// The music services listed as "<li id=…>" items, each with its first link.
QList<ServiceEntry> readServices(QStringView html);

// (label, value) from each pair of "ui-block-a" and "ui-block-b" blocks.
QList<DetailLine> readDiagnostics(QStringView html);

// The rows of a report table, each the texts of its cells; rows without cells are left out.
QList<QStringList> readTableRows(QStringView html);

// Table rows as (label, value) lines: two cells both non-empty, or one cell split at its first ":".
QList<DetailLine> detailLines(const QList<QStringList> &rows);

// The first paragraph inside the page's content block, and the first link of that block.
std::optional<QString> readUpgradeStatus(QStringView html);
std::optional<PageLink> readFirstLink(QStringView html);
UpgradePage readUpgradePage(QStringView html);

// The page's first non-empty "bs-header-text" block, or empty.
QString readHeaderText(QStringView html);

} // namespace pages
} // namespace bluos
