// Pages of settings-style rows: the row record every such page shares, its fingerprint, and the
// builders of the playlist picker, preset editor, report and player-form pages.
#pragma once

#include "bluos/documents/pages.h"
#include "bluos/documents/settings.h"
#include "corvale/core/page_kind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvale {

struct PageRow {
    qint32 id = -1; // what pressing or changing the row refers to; -1 for nothing
    QString label;
    QString detail;
    QString kind = QStringLiteral("none"); // none link button text password list boolean range dual-range cycle
    QString value; // text of a text row, caption of a button, state of a cycle row
    bool on = false;
    bool heading = false;
    bool enabled = true;
    QStringList options;
    qint32 chosen = 0; // -1 when no option matches
    bool formField = false; // a field of a player form
    float level = 0; // a slider's value; the lower end of a "dual-range" row
    float upperLevel = 0; // the upper end of a "dual-range" row
    bool pressable = false; // the body answers a press apart from its control
    std::optional<quint8> icon;
    float minimum = 0;
    float maximum = 1;
    float step = 1;
    QString unit;

    bool operator==(const PageRow &) const = default;
};

quint64 rowsPageFingerprint(const QString &title, quint64 editSerial, const QList<PageRow> &rows);

// Gives every row its position as its id.
void numberRows(QList<PageRow> &rows);

QList<PageRow> playlistPickerRows(const QList<PlaylistGroup> &groups, bool naming);

// Titled "Preset {number}".
QList<PageRow> presetEditorRows(const QString &name, const std::optional<QString> &plays);

// "Music Services" and "Network shares".
QList<PageRow> musicServiceRows(const QStringList &services);
QList<PageRow> networkShareRows(const QStringList &shares);

// One choice of a list field of a player form.
struct FormOption {
    QString value;
    QString label;
    bool operator==(const FormOption &) const = default;
};

// One field of a player form as the form page shows it.
struct FormField {
    enum class Type { Text, Password, List, Boolean };
    QString name;
    std::optional<QString> label;
    Type type = Type::Text;
    QList<FormOption> options;
    bool operator==(const FormField &) const = default;
};

QList<PageRow> playerFormRows(const std::optional<QString> &note, const QList<FormField> &fields,
                              const QMap<QString, QString> &values, const QStringList &buttons);

// A form read from a player's page as the form page shows it: its visible fields (a choice as
// a list, a checkbox as a switch) and the texts of its buttons (a button's value, else its name).
QList<FormField> playerFormFields(const bluos::WebForm &form);
QStringList playerFormButtons(const bluos::WebForm &form);

// (name, shown value) of one setting: a list's value, or without one the option its row shows as
// chosen (none when it has no options); "on" or nothing for a switch, by the switch's own rule;
// any other setting's value.
std::optional<std::pair<QString, QString>> settingValueText(const bluos::Setting &setting);

} // namespace corvale
