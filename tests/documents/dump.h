// Compact text forms of the document records, so that test tables can state a whole expected
// record in one line. Only present fields are written.
#pragma once

#include "bluos/documents/playlists.h"
#include "bluos/documents/records.h"
#include "bluos/documents/replies.h"
#include "bluos/documents/settings.h"

#include <QStringList>

#include <cmath>

namespace dump {

// Collects name=value parts and joins them with single spaces in the order of the calls. Each call
// returns the object, so calls chain, and the order written in the functions below is the order an
// expected line must have.
class Fields {
public:
    // Text is put in quotes but not escaped, so a quote inside the value appears as it is. An
    // empty string is still written, as name="". Both placeholders are filled in one step, so a
    // "%1" inside the value stays untouched.
    Fields &operator()(const char *name, const QString &value)
    {
        m_parts << QStringLiteral("%1=\"%2\"").arg(QLatin1String(name), value);
        return *this;
    }
    // Preferred over the number template for a bool, which would otherwise count as arithmetic.
    // Pass text as a QString: a plain string literal would convert to bool and end up here as
    // true.
    Fields &operator()(const char *name, bool value)
    {
        m_parts << QStringLiteral("%1=%2").arg(QLatin1String(name), value ? u"true" : u"false");
        return *this;
    }
    template <typename Number>
    requires std::is_arithmetic_v<Number> Fields &operator()(const char *name, Number value)
    {
        QString text;
        // Nine significant digits hide rounding noise: a third is written as 0.333333333 and 100.0
        // as 100. NaN becomes plain text, so a test can compare it, which NaN itself does not
        // allow.
        if constexpr (std::is_floating_point_v<Number>)
            text = std::isnan(value) ? QStringLiteral("nan") : QString::number(double(value), 'g', 9);
        else
            text = QString::number(value);
        m_parts << QStringLiteral("%1=%2").arg(QLatin1String(name), text);
        return *this;
    }
    // An absent value adds nothing, and a present one goes to the overload for its type. This
    // keeps a missing field apart from an empty one, which shows as name="".
    template <typename T>
    Fields &operator()(const char *name, const std::optional<T> &value)
    {
        if (value)
            (*this)(name, *value);
        return *this;
    }
    // For text that is already in its final form, such as nested records and lists. It is written
    // without quotes and even when empty.
    Fields &raw(const char *name, const QString &text)
    {
        m_parts << QStringLiteral("%1=%2").arg(QLatin1String(name), text);
        return *this;
    }
    QString text() const { return m_parts.join(u' '); }

private:
    QStringList m_parts;
};

// Puts each item's text in braces and the whole in brackets, keeping the order: two items give
// [{a} {b}], an empty list gives []. `each` has to return the text of one item.
template <typename T, typename F>
QString list(const QList<T> &items, F &&each)
{
    QStringList parts;
    for (const T &item : items)
        parts << QStringLiteral("{%1}").arg(each(item));
    return QStringLiteral("[%1]").arg(parts.join(u' '));
}

inline QString action(const bluos::Action &a)
{
    return Fields()("name", a.name)("url", a.url)("state", a.state)("interval", a.interval)("type", a.type).text();
}

inline QString status(const bluos::Status &s)
{
    Fields f;
    f("etag", s.etag)("state", s.state)("volume", s.volume)("db", s.db)("mute", s.mute)("shuffle", s.shuffle);
    f("repeat", s.repeat)("secs", s.secs)("totlen", s.totlen)("canSeek", s.canSeek)("title1", s.title1);
    f("title2", s.title2)("title3", s.title3)("artist", s.artist)("album", s.album)("name", s.name);
    f("image", s.image)("currentImage", s.currentImage)("stationImage", s.stationImage)("service", s.service);
    f("serviceType", s.serviceType)("serviceName", s.serviceName)("serviceIcon", s.serviceIcon);
    f("isFavourite", s.isFavourite)("streamUrl", s.streamUrl)("streamFormat", s.streamFormat);
    f("quality", s.quality)("fn", s.fn)("inputId", s.inputId)("song", s.song)("cursor", s.cursor)("pid", s.pid);
    f("prid", s.prid)("sid", s.sid)("indexing", s.indexing)("sleep", s.sleep)("syncStat", s.syncStat);
    // Tests for presence, not for content: a status whose actions element is there but empty gives
    // actions=[], one without the element gives nothing.
    if (s.actions)
        f.raw("actions", list(s.actions->action, action));
    return f.text();
}

inline QString syncStatus(const bluos::SyncStatus &s)
{
    Fields f;
    f("etag", s.etag)("id", s.id)("port", s.port)("name", s.name)("model", s.model)("modelName", s.modelName);
    f("brand", s.brand)("class", s.playerClass)("icon", s.icon)("mac", s.mac)("version", s.version);
    f("volume", s.volume)("db", s.db)("schemaVersion", s.schemaVersion)("initialized", s.initialized);
    // The master is a record of its own, so its fields go in braces under one name, as in
    // master={port=11000}.
    if (s.master)
        f.raw("master",
              QStringLiteral("{%1}").arg(
                  Fields()("port", s.master->port)("reconnecting", s.master->reconnecting)("text", s.master->text)
                      .text()));
    // The list itself cannot be absent, so an empty one is left out here; a player without slaves
    // has no slaves field in its line.
    if (!s.slaves.isEmpty())
        f.raw("slaves", list(s.slaves, [](const bluos::Slave &slave) {
                  return Fields()("id", slave.id)("port", slave.port).text();
              }));
    if (s.zoneOptions) {
        // Built first because the list is nested inside the braces of the zone options, after
        // `multi`. Zone options without a single option still show options=[].
        const QString options = list(s.zoneOptions->options, [](const bluos::ZoneOption &o) {
            return Fields()("canHaveCentre", o.canHaveCentre)("zoneMaster", o.zoneMaster)("text", o.text).text();
        });
        f.raw("zoneOptions",
              QStringLiteral("{%1}").arg(Fields()("multi", s.zoneOptions->multi).raw("options", options).text()));
    }
    return f.text();
}

inline QString queueSong(const bluos::QueueSong &s)
{
    return Fields()("id", s.id)("service", s.service)("title", s.title)("art", s.art)("alb", s.alb)("track", s.track)(
               "discno", s.discno)("date", s.date)("time", s.time)("quality", s.quality)("image", s.image)("fn", s.fn)
        .text();
}

inline QString queue(const bluos::Queue &q)
{
    Fields f;
    f("length", q.length)("id", q.id)("shuffle", q.shuffle)("repeat", q.repeat)("modified", q.modified);
    // Written even when there are no songs, so an empty queue ends in song=[].
    f.raw("song", list(q.song, queueSong));
    return f.text();
}

inline QString presets(const bluos::Presets &p)
{
    return Fields()("prid", p.prid)
        .raw("preset",
             list(p.preset,
                  [](const bluos::Preset &preset) {
                      return Fields()("id", preset.id)("name", preset.name)("url", preset.url)("image", preset.image)
                          .text();
                  }))
        .text();
}

inline QString configuration(const bluos::Configuration &c)
{
    return Fields()
        .raw("item",
             list(c.item,
                  [](const bluos::ConfigurationItem &item) {
                      return Fields()("id", item.id)("uri", item.uri)("resultType", item.resultType).text();
                  }))
        .text();
}

inline QString alarm(const bluos::Alarm &a)
{
    // One digit per entry, in the order stored: true, false, true becomes 101. It is passed on
    // with `raw`, so it appears without quotes.
    QString days;
    for (bool day : a.days)
        days += day ? u'1' : u'0';
    Fields f;
    f("id", a.id).raw("days", days)("hour", a.hour)("minute", a.minute)("end", a.end);
    f("duration", a.duration)("volume", a.volume)("fadein", a.fadein)("shuffle", a.shuffle)("canShuffle", a.canShuffle);
    f("enable", a.enable)("useBackup", a.useBackup)("source", a.source)("service", a.service)("url", a.url)("image",
                                                                                                            a.image);
    return f.text();
}

inline QString alarmList(const bluos::AlarmList &l)
{
    return Fields()("supportsEndTime", l.supportsEndTime).raw("alarms", list(l.alarms, alarm)).text();
}

inline QString upgradeCheck(const bluos::UpgradeCheck &c)
{
    return Fields()("inProgress", c.inProgress)("available", c.available)("version", c.version).text();
}

inline QString upgradeStage(const bluos::UpgradeStage &s)
{
    // No stage is a valid answer of its own, so it gets a fixed phrase; an empty text could not be
    // told from a stage with no fields.
    if (!s.stage)
        return QStringLiteral("not upgrading");
    const auto &t = *s.stage;
    return Fields()("name", t.name)("model", t.model)("step", t.step)("total", t.total)("percent", t.percent)(
               "secondStage", t.secondStage)("error", t.error)("abortable", t.abortable)
        .text();
}

inline QString radioStations(const bluos::RadioStations &r)
{
    return Fields()("service", r.service)
        .raw("stations",
             list(r.stations,
                  [](const bluos::RadioStation &s) {
                      return Fields()("text", s.text)("url", s.url)("image", s.image)("key", s.key)(
                                 "service", s.service)("category", s.category)("isAudio", s.isAudio)
                          .text();
                  }))
        .text();
}

inline QString playlistOptions(const bluos::PlaylistOptions &o)
{
    // Pairs are written as name:value without braces or quotes, in the container's own order, for
    // example [a:1 b:2].
    QStringList parameters;
    for (const auto &[name, value] : o.requestParameters)
        parameters << QStringLiteral("%1:%2").arg(name, value);
    return Fields()("urlPath", o.urlPath)("service", o.service)
        .raw("parameters", QStringLiteral("[%1]").arg(parameters.join(u' ')))
        .raw("groups",
             list(o.groups,
                  [](const bluos::PlaylistGroup &g) {
                      return Fields()("service", g.service)("serviceName", g.serviceName)("serviceIcon", g.serviceIcon)(
                                 "create", g.create)
                          .raw("playlists",
                               list(g.playlists,
                                    [](const bluos::PlaylistOption &p) {
                                        return Fields()("name", p.name)("id", p.id)("image", p.image).text();
                                    }))
                          .text();
                  }))
        .text();
}

// The enum's number is used directly as the index, from 0 for "Boolean" to 8 for "Other". The
// names must follow the order of the enum, and a class added there needs its name here, because
// the index is not checked.
inline QString settingClass(bluos::SettingClass c)
{
    static const char *names[] = {"Boolean", "List",   "Range", "DualRange", "Button",
                                  "Text",    "Alarms", "Sleep", "Other"};
    return QLatin1String(names[int(c)]);
}

QString settingsNodes(const std::vector<bluos::SettingsNode> &nodes);

inline QString setting(const bluos::Setting &s)
{
    Fields f;
    f("id", s.id).raw("class", settingClass(s.settingClass))("name", s.name)("displayName", s.displayName);
    f("description", s.description)("explanation", s.explanation)("icon", s.icon)("helpUrl", s.helpUrl)("value",
                                                                                                        s.value);
    f("style", s.style)("pattern", s.pattern)("patternError", s.patternError)("webviewUrl", s.webviewUrl);
    // Joined without quotes, so a setting that depends on `mode` being 2 reads dependsOn=mode=2.
    if (s.dependency)
        f.raw("dependsOn", s.dependency->name + u'=' + s.dependency->value);
    if (s.range)
        f.raw("range",
              QStringLiteral("{%1}").arg(Fields()("min", s.range->min)("max", s.range->max)("step", s.range->step)(
                                             "minRange", s.range->minRange)("units", s.range->units)
                                             .text()));
    // An empty list is left out, so only settings that offer choices carry an options field.
    if (!s.options.isEmpty())
        f.raw("options", list(s.options, [](const bluos::SettingOption &o) {
                  return Fields()("value", o.value)("displayName", o.displayName).text();
              }));
    f("count", s.count)("url", s.url);
    // This flag and the next two are written only when set, so that an expected line need not
    // spell out the ordinary case.
    if (s.disable)
        f("disable", true);
    if (s.hideIfDisabled)
        f("hideIfDisabled", true);
    if (s.refresh)
        f("refresh", true);
    f("enabled", s.enabled);
    return f.text();
}

// Walks the tree depth first and keeps the order of the nodes. A group calls this function again
// for its children, so nesting shows as brackets within brackets: [group{id="a"
// children=[setting{...}]}].
inline QString settingsNodes(const std::vector<bluos::SettingsNode> &nodes)
{
    QStringList parts;
    for (const bluos::SettingsNode &node : nodes) {
        // A node is either a group or a setting. A null group pointer is what allows the other
        // branch to dereference `setting()` without a check of its own.
        if (const auto *group = node.group()) {
            Fields f;
            f("id", group->id)("displayName", group->displayName)("description", group->description)(
                "icon", group->icon)("url", group->url);
            if (group->defaults)
                f("defaults", true);
            // Written for a childless group too, as children=[], which is also where the recursion
            // ends.
            f.raw("children", settingsNodes(group->children));
            parts << QStringLiteral("group{%1}").arg(f.text());
        } else {
            parts << QStringLiteral("setting{%1}").arg(setting(*node.setting()));
        }
    }
    return QStringLiteral("[%1]").arg(parts.join(u' '));
}

inline QString settings(const bluos::Settings &s)
{
    return Fields()("origin", s.origin)("pageId", s.pageId)("schemaVersion", s.schemaVersion)
        .raw("nodes", settingsNodes(s.nodes))
        .text();
}

// "error: <message>" or the record's text form.
template <typename T, typename F>
QString result(const bluos::DocumentResult<T> &result, F &&form)
{
    // Has to come first: the record exists only on success, so `form` is called for good results
    // alone. A failure becomes text as well, which lets one test table hold expected records and
    // expected errors side by side.
    if (!result)
        return QStringLiteral("error: ") + result.error().message;
    return form(*result);
}

} // namespace dump
