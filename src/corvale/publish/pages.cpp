#include "corvale/publish/pages.h"

#include "corvale/publish/fingerprint.h"
#include "corvale/publish/keyword_icons.h"

#include <QMap>

#include <cstring>

namespace corvale {

namespace {

quint32 floatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

PageRow linkRow(const QString &label, std::optional<quint8> icon)
{
    PageRow row;
    row.label = label;
    row.kind = QStringLiteral("link");
    row.icon = icon;
    return row;
}

} // namespace

quint64 rowsPageFingerprint(const QString &title, quint64 editSerial, const QList<PageRow> &rows)
{
    Fingerprint f;
    f.text(title).u64(editSerial);
    for (const PageRow &r : rows) {
        f.i32(r.id).text(r.label).text(r.detail).text(r.kind).text(r.value).flag(r.on).flag(r.heading);
        f.flag(r.enabled).u64(quint64(r.options.size()));
        for (const QString &option : r.options)
            f.text(option);
        f.i32(r.chosen).flag(r.formField).u32(floatBits(r.level)).u32(floatBits(r.upperLevel)).flag(r.pressable);
        f.u64(r.icon ? 1 : 0);
        if (r.icon)
            f.enumeration(*r.icon);
        f.u32(floatBits(r.minimum)).u32(floatBits(r.maximum)).u32(floatBits(r.step)).text(r.unit);
    }
    return f.finish();
}

void numberRows(QList<PageRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].id = qint32(i);
}

QList<PageRow> playlistPickerRows(const QList<PlaylistGroup> &groups, bool naming)
{
    QList<PageRow> rows;
    qint32 number = 0;
    for (const PlaylistGroup &group : groups) {
        if (groups.size() > 1) {
            PageRow heading;
            heading.label = group.serviceDisplayName ? *group.serviceDisplayName
                                                     : group.serviceName.value_or(QStringLiteral("Playlists"));
            heading.heading = true;
            rows.append(heading);
        }
        for (const PlaylistEntry &playlist : group.playlists) {
            PageRow row = linkRow(playlist.name, 5);
            row.id = number++;
            rows.append(row);
        }
        if (group.canCreate) {
            PageRow row;
            row.icon = 20;
            if (naming) {
                row.label = QStringLiteral("New playlist");
                row.detail = QStringLiteral("Type a name and press Enter");
                row.kind = QStringLiteral("text");
            } else {
                row.label = QStringLiteral("New playlist…");
                row.kind = QStringLiteral("link");
            }
            row.id = number++;
            rows.append(row);
        }
    }
    return rows;
}

QList<PageRow> presetEditorRows(const QString &name, const std::optional<QString> &plays)
{
    QList<PageRow> rows;
    PageRow row;
    row.id = 0;
    row.label = QStringLiteral("Name");
    row.detail = QStringLiteral("Type a new name and press Enter");
    row.value = name;
    row.kind = QStringLiteral("text");
    row.icon = 12;
    rows.append(row);
    if (plays) {
        PageRow what;
        what.label = QStringLiteral("Plays");
        what.detail = *plays;
        rows.append(what);
    }
    return rows;
}

QList<PageRow> musicServiceRows(const QStringList &services)
{
    QList<PageRow> rows;
    for (const QString &name : services) {
        const quint8 icon = iconFor(name, std::nullopt, false);
        PageRow row = linkRow(name, icon == iconNone ? 55 : icon);
        row.detail = QStringLiteral("Sign in on the player");
        rows.append(row);
    }
    numberRows(rows);
    return rows;
}

QList<PageRow> networkShareRows(const QStringList &shares)
{
    QList<PageRow> rows;
    for (const QString &name : shares) {
        PageRow row;
        row.label = name;
        row.value = QStringLiteral("Remove");
        row.kind = QStringLiteral("button");
        row.icon = 38;
        rows.append(row);
    }
    rows.append(linkRow(QStringLiteral("Add a share"), 20));
    numberRows(rows);
    return rows;
}

QList<PageRow> playerFormRows(const std::optional<QString> &note, const QList<FormField> &fields,
                              const QMap<QString, QString> &values, const QStringList &buttons)
{
    QList<PageRow> rows;
    if (note && !note->isEmpty()) {
        PageRow row;
        row.label = *note;
        row.icon = 25;
        rows.append(row);
    }
    for (const FormField &field : fields) {
        PageRow row;
        row.label = field.label && !field.label->isEmpty() ? *field.label : field.name;
        const auto value = values.constFind(field.name);
        row.value = value == values.cend() ? QString() : *value;
        switch (field.type) {
        case FormField::Type::Text:
            row.kind = QStringLiteral("text");
            row.icon = 26;
            break;
        case FormField::Type::Password:
            row.kind = QStringLiteral("password");
            row.icon = iconPassword;
            break;
        case FormField::Type::List:
            row.kind = QStringLiteral("list");
            row.icon = iconSettingDefault;
            break;
        case FormField::Type::Boolean:
            row.kind = QStringLiteral("boolean");
            row.icon = 26;
            break;
        }
        row.chosen = -1;
        for (qsizetype i = 0; i < field.options.size(); ++i) {
            row.options.append(field.options.at(i).label);
            if (row.chosen < 0 && value != values.cend() && field.options.at(i).value == *value)
                row.chosen = qint32(i);
        }
        row.on = !row.value.isEmpty();
        row.enabled = true;
        row.formField = true;
        rows.append(row);
    }
    for (const QString &text : buttons) {
        PageRow row;
        row.value = text;
        row.kind = QStringLiteral("button");
        rows.append(row);
    }
    numberRows(rows);
    return rows;
}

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

QStringList playerFormButtons(const bluos::WebForm &form)
{
    QStringList texts;
    for (const bluos::SubmitButton &button : form.buttons)
        texts.append(button.value.isEmpty() ? button.name : button.value);
    return texts;
}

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
