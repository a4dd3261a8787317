// The player's /Settings document: a tree of groups and settings, and the lookups on it.
#pragma once

#include "bluos/documents/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace bluos {

enum class SettingClass { Boolean, List, Range, DualRange, Button, Text, Alarms, Sleep, Other };

struct SettingOption {
    QString value;
    std::optional<QString> displayName;
};

struct SettingRange {
    float min = 0;
    float max = 0;
    std::optional<float> step;
    std::optional<float> minRange;
    std::optional<QString> units;
};

// Another setting that must hold `value` for this one to apply.
struct SettingDependency {
    QString name;
    QString value;
};

struct Setting {
    QString id;
    QList<SettingOption> options;
    std::optional<QString> name;
    std::optional<QString> displayName;
    std::optional<QString> description;
    std::optional<QString> explanation;
    std::optional<QString> icon;
    std::optional<QString> helpUrl;
    std::optional<QString> value;
    std::optional<QString> style;
    std::optional<QString> pattern;
    std::optional<QString> patternError;
    std::optional<QString> webviewUrl;
    std::optional<SettingDependency> dependency;
    std::optional<SettingRange> range;
    std::optional<quint32> count;
    std::optional<QString> url; // its own, else the nearest enclosing group's
    bool disable = false;
    bool hideIfDisabled = false;
    bool refresh = false;
    std::optional<bool> enabled;
    SettingClass settingClass = SettingClass::Other;
};

struct SettingsNode;

struct SettingsGroup {
    QString id;
    std::vector<SettingsNode> children;
    std::optional<QString> displayName;
    std::optional<QString> description;
    std::optional<QString> icon;
    std::optional<QString> url;
    bool defaults = false;
};

// A group or a setting.
struct SettingsNode {
    std::variant<SettingsGroup, Setting> node;

    const SettingsGroup *group() const { return std::get_if<SettingsGroup>(&node); }
    const Setting *setting() const { return std::get_if<Setting>(&node); }
};

struct Settings {
    QString origin; // scheme "://" authority of the document's URL
    std::vector<SettingsNode> nodes;
    std::optional<QString> pageId;
    std::optional<quint32> schemaVersion;
};

// How deep menuGroup elements may nest.
inline constexpr int settingsDepthLimit = 16;

// Errors: "settings nested more than 16 deep", "no <settings> element",
// "malformed settings XML: {}"; the client shows them as a screen-document failure.
DocumentResult<Settings> readSettingsDocument(const QByteArray &body, const QString &origin);

// Depth first, in document order: the first setting whose name is `name`.
std::optional<Setting> findSetting(const std::vector<SettingsNode> &nodes, const QString &name);
// True without a dependency, else when the named setting holds the wanted value.
bool dependencyMet(const std::vector<SettingsNode> &nodes, const Setting &setting);
bool settingIsOn(const Setting &setting);
// The value that flips a boolean setting; none for other classes.
std::optional<QString> toggledSettingValue(const Setting &setting);

} // namespace bluos
