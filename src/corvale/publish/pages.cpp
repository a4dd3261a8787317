/*
 * Turns playlist groups, service and share names, a preset or a player's web form into lists of
 * SettingItem rows. A web form takes two steps: playerFormFields and playerFormButtons reduce the
 * parsed page to plain fields and texts, then playerFormRows joins these with the values held so
 * far. Row ids come last, either through numberRows over a finished list or, in the playlist
 * picker, by counting while building. Nothing is kept between calls, so the same input gives the
 * same rows, and rowsPageFingerprint reduces a built page to one number for comparison.
 */
#include "corvale/publish/pages.h"

#include "corvale/publish/fingerprint.h"
#include "corvale/publish/keyword_icons.h"
#include "corvale/publish/row_fingerprint.h"

#include <QMap>

namespace corvale {

namespace {

// The row comes back without an id of its own; the caller assigns one, directly or through
// numberRows.
SettingItem linkRow(const QString &label, quint8 icon, const IconUrl &icons)
{
    SettingItem row;
    row.label = label;
    row.kind = QStringLiteral("link");
    setRowIcon(row, icon, icons);
    return row;
}

} // namespace

void setRowIcon(SettingItem &row, quint8 kind, const IconUrl &icons)
{
    row.icon = iconImage(icons, kind);
    row.hasIcon = true;
}

// The serial is part of the fingerprint so that rows which look the same still count as a new page
// once it was built with another edit serial.
quint64 rowsPageFingerprint(const QString &title, quint64 editSerial, const QList<SettingItem> &rows)
{
    Fingerprint f;
    f.text(title).u64(editSerial);
    fingerprintRows(f, rows);
    return f.finish();
}

// Overwrites ids set earlier, so call it after the last row is appended; a row inserted later
// would leave ids and positions out of step.
void numberRows(QList<SettingItem> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].rowId = int(i);
}

// Ids count only the rows that can be picked, across all groups; headings take no number. With two
// groups, the first holding two playlists and allowing a new one, the second holding one playlist,
// the ids run 0, 1, 2 and then 3, although two headings stand between them. Code that maps an id
// back to a playlist must walk the groups in this same order and count the creation rows too.
QList<SettingItem> playlistPickerRows(const QList<PlaylistGroup> &groups, bool naming, const IconUrl &icons)
{
    QList<SettingItem> rows;
    qint32 number = 0;
    for (const PlaylistGroup &group : groups) {
        // A single group needs no heading to tell it from others, so its playlists start at the
        // top of the page.
        if (groups.size() > 1) {
            SettingItem heading;
            heading.label = group.serviceDisplayName ? *group.serviceDisplayName
                                                     : group.serviceName.value_or(QStringLiteral("Playlists"));
            heading.heading = true;
            rows.append(heading);
        }
        for (const PlaylistEntry &playlist : group.playlists) {
            SettingItem row = linkRow(playlist.name, 5, icons);
            row.rowId = number++;
            rows.append(row);
        }
        // In naming mode the creation row becomes a text field in each group that can create, not
        // just in one. It takes one id in either mode, so switching modes leaves the ids of later
        // rows as they were.
        if (group.canCreate) {
            SettingItem row;
            setRowIcon(row, 20, icons);
            if (naming) {
                row.label = QStringLiteral("New playlist");
                row.detail = QStringLiteral("Type a name and press Enter");
                row.kind = QStringLiteral("text");
            } else {
                row.label = QStringLiteral("New playlist…");
                row.kind = QStringLiteral("link");
            }
            row.rowId = number++;
            rows.append(row);
        }
    }
    return rows;
}

// Only the name can be edited and it has the fixed id 0. The "Plays" row is for reading: it gets
// no kind, icon or id here, and is left out when nothing is known about what the preset plays.
QList<SettingItem> presetEditorRows(const QString &name, const std::optional<QString> &plays, const IconUrl &icons)
{
    QList<SettingItem> rows;
    SettingItem row;
    row.rowId = 0;
    row.label = QStringLiteral("Name");
    row.detail = QStringLiteral("Type a new name and press Enter");
    row.valueText = name;
    row.kind = QStringLiteral("text");
    setRowIcon(row, 12, icons);
    rows.append(row);
    if (plays) {
        SettingItem what;
        what.label = QStringLiteral("Plays");
        what.detail = *plays;
        rows.append(what);
    }
    return rows;
}

QList<SettingItem> musicServiceRows(const QStringList &services, const IconUrl &icons)
{
    QList<SettingItem> rows;
    for (const QString &name : services) {
        const quint8 icon = iconFor(name, std::nullopt, false);
        // A service whose name matches no keyword still gets a drawing, the general one numbered
        // 55.
        SettingItem row = linkRow(name, icon == iconNone ? 55 : icon, icons);
        row.detail = QStringLiteral("Sign in on the player");
        rows.append(row);
    }
    numberRows(rows);
    return rows;
}

// Share rows come first, so a row's id is also the index of its share in the given list. The row
// for adding one follows them: with three shares it has id 3, and with none it is the only row,
// with id 0.
QList<SettingItem> networkShareRows(const QStringList &shares, const IconUrl &icons)
{
    QList<SettingItem> rows;
    for (const QString &name : shares) {
        SettingItem row;
        row.label = name;
        row.valueText = QStringLiteral("Remove");
        row.kind = QStringLiteral("button");
        setRowIcon(row, 38, icons);
        rows.append(row);
    }
    rows.append(linkRow(QStringLiteral("Add a share"), 20, icons));
    numberRows(rows);
    return rows;
}

// Ids cover the note, the fields and the buttons in that order. With a note, two fields and one
// button, the note is 0, the fields 1 and 2 and the button 3; without the note, the fields start
// at 0. Code that turns an id into a field index must therefore allow for the note, which an empty
// text also leaves out.
QList<SettingItem> playerFormRows(const std::optional<QString> &note, const QList<FormField> &fields,
                                  const QMap<QString, QString> &values, const QStringList &buttons,
                                  const IconUrl &icons)
{
    QList<SettingItem> rows;
    if (note && !note->isEmpty()) {
        SettingItem row;
        row.label = *note;
        setRowIcon(row, 25, icons);
        rows.append(row);
    }
    for (const FormField &field : fields) {
        SettingItem row;
        row.label = field.label && !field.label->isEmpty() ? *field.label : field.name;
        // Values are keyed by the field's name, not its label. A field without an entry shows an
        // empty text, and the iterator is kept because the option search below must tell a missing
        // value from an empty one.
        const auto value = values.constFind(field.name);
        row.valueText = value == values.cend() ? QString() : *value;
        switch (field.type) {
        case FormField::Type::Text:
            row.kind = QStringLiteral("text");
            setRowIcon(row, 26, icons);
            break;
        case FormField::Type::Password:
            row.kind = QStringLiteral("password");
            setRowIcon(row, iconPassword, icons);
            break;
        case FormField::Type::List:
            row.kind = QStringLiteral("list");
            setRowIcon(row, iconSettingDefault, icons);
            break;
        case FormField::Type::Boolean:
            row.kind = QStringLiteral("boolean");
            setRowIcon(row, 26, icons);
            break;
        }
        // The first option whose value equals the held one is chosen, compared by value and not by
        // label. For options a, b, b and the value b, that is index 1. Without a held value, or
        // when no option matches, it stays at -1 and no option is marked.
        row.chosen = -1;
        for (qsizetype i = 0; i < field.options.size(); ++i) {
            row.options.append(field.options.at(i).label);
            if (row.chosen < 0 && value != values.cend() && field.options.at(i).value == *value)
                row.chosen = qint32(i);
        }
        // Any non-empty text counts as on, whatever it says, so an off switch has to be held as an
        // empty or missing value.
        row.on = !row.valueText.isEmpty();
        row.enabled = true;
        // A player form's fields hold every edit until the form is sent (a setting's text is
        // written only when the user is done with it: Return, or leaving the field).
        row.enterApplies = true;
        rows.append(row);
    }
    for (const QString &text : buttons) {
        SettingItem row;
        row.valueText = text;
        row.kind = QStringLiteral("button");
        rows.append(row);
    }
    numberRows(rows);
    return rows;
}

// Fields keep the order of the form, and options are copied for every kind of field, not just for
// choices.
QList<FormField> playerFormFields(const bluos::WebForm &form)
{
    QList<FormField> fields;
    fields.reserve(form.fields.size());
    for (const bluos::FormField &in : form.fields) {
        FormField field;
        field.name = in.name;
        field.label = in.label;
        switch (in.kind) {
        case bluos::FormField::Kind::Text:
            field.type = FormField::Type::Text;
            break;
        case bluos::FormField::Kind::Password:
            field.type = FormField::Type::Password;
            break;
        case bluos::FormField::Kind::Choice:
            field.type = FormField::Type::List;
            break;
        case bluos::FormField::Kind::Checkbox:
            field.type = FormField::Type::Boolean;
            break;
        }
        for (const bluos::FormOption &option : in.options)
            field.options.append({option.value, option.label});
        fields.append(std::move(field));
    }
    return fields;
}

// The texts stand in the order of the form's buttons, one for each, so an index into this list is
// also an index into form.buttons.
QStringList playerFormButtons(const bluos::WebForm &form)
{
    QStringList texts;
    for (const bluos::SubmitButton &button : form.buttons)
        texts.append(button.value.isEmpty() ? button.name : button.value);
    return texts;
}

// An absent result means there is nothing to show, which happens only for a list with neither
// value nor options. A switch that is off, or another setting without a value, still gives a pair,
// with an empty second text. The setting's id stands in when it has no name.
std::optional<std::pair<QString, QString>> settingValueText(const bluos::Setting &setting)
{
    const QString name = setting.name.value_or(setting.id);
    switch (setting.settingClass) {
    case bluos::SettingClass::List: {
        if (setting.value)
            return std::pair{name, *setting.value};
        // Without a value its row shows the first option as chosen; without options, nothing.
        if (setting.options.isEmpty())
            return std::nullopt;
        const bluos::SettingOption &first = setting.options.constFirst();
        return std::pair{name, first.displayName.value_or(first.value)};
    }
    case bluos::SettingClass::Boolean:
        // The switch's own rule, so the text never says "on" beside a switch that is off.
        return std::pair{name, bluos::settingIsOn(setting) ? QStringLiteral("on") : QString()};
    default:
        return std::pair{name, setting.value.value_or(QString())};
    }
}

} // namespace corvale
