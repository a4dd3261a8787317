#include "corvale/publish/settings_rows.h"

#include "corvale/publish/keyword_icons.h"

#include <algorithm>
#include <cmath>

namespace corvale {

namespace {

quint8 settingRowIcon(const QString &label)
{
    const IconKind icon = iconFor(label, std::nullopt, true);
    return icon == iconNone ? iconSettingDefault : icon;
}

// Nothing when the player does not say how many alarms it has: "None set" would be a guess, and
// a wrong one whenever it has some.
QString alarmCountText(std::optional<quint32> count, const std::optional<QString> &description)
{
    if (!count)
        return description.value_or(QString());
    if (*count == 0)
        return QStringLiteral("None set");
    if (*count == 1)
        return QStringLiteral("1 alarm");
    return QStringLiteral("%1 alarms").arg(*count);
}

// What a disabled row waits for, in the words its page shows: the other setting by its caption
// and the value it needs as that setting shows it ("Needs Crossfade on", "Needs Replay Gain set
// to Album"). A setting that is not on the page is named as the document names it.
QString dependencyText(const bluos::SettingDependency &dependency, const std::vector<bluos::SettingsNode> &subPageNodes)
{
    const std::optional<bluos::Setting> other = bluos::findSetting(subPageNodes, dependency.name);
    if (!other)
        return QStringLiteral("Needs %1 set to %2").arg(dependency.name, dependency.value);
    bluos::Setting needed = *other;
    needed.value = dependency.value;
    const QString label = needed.displayName.value_or(needed.id);
    if (needed.settingClass == bluos::SettingClass::Boolean) {
        const auto shown = settingValueText(needed);
        return QStringLiteral("Needs %1 %2")
            .arg(label, shown && !shown->second.isEmpty() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    QString value = dependency.value;
    for (const bluos::SettingOption &option : needed.options) {
        if (option.value == dependency.value) {
            value = option.displayName.value_or(option.value);
            break;
        }
    }
    return QStringLiteral("Needs %1 set to %2").arg(label, value);
}

float levelOf(QStringView value)
{
    bool ok = false;
    const float level = value.toFloat(&ok);
    // A value like "nan" or "inf" reads as a number but gives a slider nowhere to stand.
    return ok && std::isfinite(level) ? level : 0.0f;
}

float levelOf(const std::optional<QString> &value)
{
    return value ? levelOf(QStringView(*value)) : 0.0f;
}

SettingItem settingRow(const bluos::Setting &s, const std::vector<bluos::SettingsNode> &subPageNodes,
                       std::optional<quint32> sleepMinutes, const QMap<QString, QString> &typed, const IconUrl &icons)
{
    SettingItem row;
    row.enabled = bluos::dependencyMet(subPageNodes, s);
    row.label = s.displayName.value_or(s.id);
    setRowIcon(row, settingRowIcon(row.label), icons);
    row.kind = settingRowKind(s);

    if (!row.enabled)
        row.detail = dependencyText(*s.dependency, subPageNodes);
    else if (s.settingClass == bluos::SettingClass::Alarms)
        row.detail = alarmCountText(s.count, s.description);
    else
        row.detail = s.description.value_or(QString());

    if (s.settingClass == bluos::SettingClass::Sleep) {
        row.on = sleepMinutes.has_value();
        if (!sleepMinutes)
            row.valueText = QStringLiteral("Off");
        else if (*sleepMinutes == 1)
            row.valueText = QStringLiteral("1 min");
        else
            row.valueText = QStringLiteral("%1 min").arg(*sleepMinutes);
    } else {
        row.on = bluos::settingIsOn(s);
        const auto typedText = typed.constFind(s.id);
        if (s.settingClass == bluos::SettingClass::Text && typedText != typed.cend())
            row.valueText = *typedText;
        else if (s.settingClass == bluos::SettingClass::Button)
            row.valueText = row.label; // its value is what a press writes ("1"), no caption
        else if (const auto shown = settingValueText(s))
            row.valueText = shown->second;
    }

    // The first option holding the value; the first of all when none does.
    row.chosen = 0;
    bool matched = false;
    for (qsizetype i = 0; i < s.options.size(); ++i) {
        const bluos::SettingOption &option = s.options.at(i);
        row.options.append(option.displayName.value_or(option.value));
        if (!matched && s.value && option.value == *s.value) {
            row.chosen = qint32(i);
            matched = true;
        }
    }

    if (s.settingClass == bluos::SettingClass::DualRange) {
        // Two ends written "low,high"; a value without its second end has both at the first.
        const QString value = s.value.value_or(QString());
        const qsizetype comma = value.indexOf(u',');
        row.value = levelOf(QStringView(value).left(comma < 0 ? value.size() : comma));
        row.upperValue = comma < 0 ? row.value : levelOf(QStringView(value).sliced(comma + 1));
    } else {
        row.value = levelOf(s.value);
    }
    if (s.range) {
        row.minimum = s.range->min;
        row.maximum = s.range->max;
        row.step = s.range->step.value_or(1.0f);
        row.minRange = std::max(s.range->minRange.value_or(0.0f), 0.0f);
        row.note = s.range->units.value_or(QString());
    } else {
        row.minimum = 0.0f;
        row.maximum = 0.0f;
        row.step = 1.0f;
    }
    return row;
}

} // namespace

QString settingRowKind(const bluos::Setting &setting)
{
    // A web view is a page to open; url only says where a value is written.
    if (setting.webviewUrl)
        return QStringLiteral("link");
    switch (setting.settingClass) {
    case bluos::SettingClass::Boolean:
        return QStringLiteral("boolean");
    case bluos::SettingClass::List:
        return QStringLiteral("list");
    case bluos::SettingClass::Range:
        return QStringLiteral("range");
    case bluos::SettingClass::DualRange:
        return QStringLiteral("dual-range");
    case bluos::SettingClass::Button:
        return QStringLiteral("button");
    case bluos::SettingClass::Text:
        return QStringLiteral("text");
    case bluos::SettingClass::Alarms:
        return QStringLiteral("link");
    case bluos::SettingClass::Sleep:
        return QStringLiteral("cycle");
    case bluos::SettingClass::Other:
        break;
    }
    return QStringLiteral("none");
}

void settingsRows(const std::vector<bluos::SettingsNode> &nodes, const std::vector<bluos::SettingsNode> &subPageNodes,
                  std::optional<quint32> sleepMinutes, const QMap<QString, QString> &typed, const IconUrl &icons,
                  QList<SettingItem> &rows, qint32 &nextId)
{
    for (const bluos::SettingsNode &node : nodes) {
        if (const bluos::SettingsGroup *group = node.group()) {
            if (!group->children.empty()) {
                if (group->displayName) {
                    SettingItem heading;
                    heading.label = *group->displayName;
                    heading.heading = true;
                    rows.append(std::move(heading));
                }
                settingsRows(group->children, subPageNodes, sleepMinutes, typed, icons, rows, nextId);
                continue;
            }
            // A group without children leads to a deeper sub-page.
            SettingItem link;
            link.label = group->displayName.value_or(group->id);
            link.detail = group->description.value_or(QString());
            link.kind = QStringLiteral("link");
            link.rowId = nextId++;
            setRowIcon(link, settingRowIcon(link.label), icons);
            rows.append(std::move(link));
        } else if (const bluos::Setting *setting = node.setting()) {
            SettingItem row = settingRow(*setting, subPageNodes, sleepMinutes, typed, icons);
            row.rowId = nextId++;
            rows.append(std::move(row));
        }
    }
}

QList<SettingItem> settingsPageRows(const std::vector<bluos::SettingsNode> &nodes, std::optional<quint32> sleepMinutes,
                                    const QMap<QString, QString> &typed, const IconUrl &icons)
{
    QList<SettingItem> rows;
    qint32 nextId = 0;
    settingsRows(nodes, nodes, sleepMinutes, typed, icons, rows, nextId);
    return rows;
}

QString settingsPageTitle(const std::optional<QString> &title, const std::vector<bluos::SettingsNode> &nodes)
{
    if (nodes.size() == 1) {
        if (const bluos::SettingsGroup *group = nodes.front().group(); group && group->displayName)
            return *group->displayName;
    }
    if (title)
        return QStringLiteral("Settings · %1").arg(*title);
    return QStringLiteral("Settings");
}

} // namespace corvale
