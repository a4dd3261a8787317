// Pages of settings-style rows (the window's SettingItem records): their fingerprint, and the
// builders of the playlist picker, preset editor, report and player-form pages.
#pragma once

#include "bluos/documents/pages.h"
#include "bluos/documents/settings.h"
#include "corvale/core/page_kind.h"
#include "corvale/publish/icon_url.h"
#include "corvale/window/rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvale {

// Names a row's icon: the drawing of `kind`. The row names an icon (hasIcon) even where there
// is no drawing to show.
void setRowIcon(SettingItem &row, quint8 kind, const IconUrl &icons);

// The whole page: its title, the settings edit serial it was built with, every field of its rows.
quint64 rowsPageFingerprint(const QString &title, quint64 editSerial, const QList<SettingItem> &rows);

// Gives every row its position as its id.
void numberRows(QList<SettingItem> &rows);

QList<SettingItem> playlistPickerRows(const QList<PlaylistGroup> &groups, bool naming, const IconUrl &icons);

// Titled "Preset {number}".
QList<SettingItem> presetEditorRows(const QString &name, const std::optional<QString> &plays, const IconUrl &icons);

// "Music Services" and "Network shares".
QList<SettingItem> musicServiceRows(const QStringList &services, const IconUrl &icons);
QList<SettingItem> networkShareRows(const QStringList &shares, const IconUrl &icons);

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

QList<SettingItem> playerFormRows(const std::optional<QString> &note, const QList<FormField> &fields,
                                  const QMap<QString, QString> &values, const QStringList &buttons,
                                  const IconUrl &icons);

// A form read from a player's page as the form page shows it: its visible fields (a choice as
// a list, a checkbox as a switch) and the texts of its buttons (a button's value, else its name).
QList<FormField> playerFormFields(const bluos::WebForm &form);
QStringList playerFormButtons(const bluos::WebForm &form);

// (name, shown value) of one setting: a list's value, or without one the option its row shows as
// chosen (none when it has no options); "on" or nothing for a switch, by the switch's own rule;
// any other setting's value.
std::optional<std::pair<QString, QString>> settingValueText(const bluos::Setting &setting);

} // namespace corvale
