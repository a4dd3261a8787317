/*
 * Turns the XML of four player replies into plain records and builds the path for browsing a radio
 * folder. Each reader runs an EventReader over the body with a callback that picks out the
 * elements it knows and takes their attributes by name. The alarm and station readers go through
 * the whole reply and collect a list, while the two upgrade readers share readFirst, which stops
 * at the first element that gives a record. Broken XML turns the whole result into a
 * DocumentError, so a list collected up to the break is dropped.
 */
#include "bluos/documents/replies.h"

#include "bluos/documents/attributes.h"

#include <QUrl>

namespace bluos {

namespace {

using namespace documents; // the hand-written readers' helpers (attributes.h)

// Joins the kind of reply and the reason, as in "upgrade: no <upgrade> element".
DocumentError failure(const char *prefix, const QString &detail)
{
    return DocumentError{QString::fromLatin1(prefix) + QStringLiteral(": ") + detail};
}

// Only the id is required: without a readable one there is no record, and readAlarms leaves that
// alarm out but keeps the others. Every other field falls back to false, 0 or none.
std::optional<Alarm> readAlarm(AttributeMap attributes)
{
    const auto id = attributeNumber(takeAttribute(attributes, u"id"), 0xFFFFFFFFu);
    if (!id)
        return std::nullopt;
    Alarm alarm;
    alarm.id = quint32(*id);
    if (const auto days = takeAttribute(attributes, u"days")) {
        // One character stands for each day. A shorter text leaves the remaining days off, and
        // characters after the seventh are ignored: "01111" sets indexes 1 to 4 and leaves 0, 5
        // and 6 false.
        for (qsizetype i = 0; i < 7 && i < days->size(); ++i)
            alarm.days[size_t(i)] = days->at(i) == u'1';
    }
    // The limit passed along is the largest value of the field's type, so the narrowing cast loses
    // nothing.
    alarm.hour = quint8(attributeNumber(takeAttribute(attributes, u"hour"), 0xFF).value_or(0));
    alarm.minute = quint8(attributeNumber(takeAttribute(attributes, u"minute"), 0xFF).value_or(0));
    alarm.end = takeAttribute(attributes, u"end");
    // An empty attribute counts as no end time, so a caller needs to test only the optional.
    if (alarm.end && alarm.end->isEmpty())
        alarm.end.reset();
    alarm.duration = quint32(attributeNumber(takeAttribute(attributes, u"duration"), 0xFFFFFFFFu).value_or(0));
    alarm.volume = quint32(attributeNumber(takeAttribute(attributes, u"volume"), 0xFFFFFFFFu).value_or(0));
    alarm.fadein = isFlag(takeAttribute(attributes, u"fadein"));
    alarm.shuffle = isFlag(takeAttribute(attributes, u"shuffle"));
    alarm.canShuffle = isFlag(takeAttribute(attributes, u"canShuffle"));
    alarm.enable = isFlag(takeAttribute(attributes, u"enable"));
    alarm.useBackup = isFlag(takeAttribute(attributes, u"useBackup"));
    takeTexts(
        attributes, alarm,
        {{u"source", &Alarm::source}, {u"service", &Alarm::service}, {u"url", &Alarm::url}, {u"image", &Alarm::image}});
    return alarm;
}

// Keeps a missing number apart from zero, unlike the value_or(0) of the alarm fields: percent="0"
// gives 0, no percent gives none.
std::optional<quint32> optionalNumber(AttributeMap &attributes, QStringView name)
{
    const auto number = attributeNumber(takeAttribute(attributes, name), 0xFFFFFFFFu);
    if (!number)
        return std::nullopt;
    return quint32(*number);
}

// The firmware check that an <upgrade> element holds.
std::optional<UpgradeCheck> upgradeCheckAt(EventReader &reader)
{
    // None here makes readFirst go on to the next element, so the <upgrade> element may stand at
    // any depth.
    if (reader.localName() != u"upgrade")
        return std::nullopt;
    AttributeMap attributes = elementAttributes(reader.xml());
    UpgradeCheck check;
    check.inProgress = isFlag(takeAttribute(attributes, u"inProgress"));
    check.available = isFlag(takeAttribute(attributes, u"available"));
    check.version = takeAttribute(attributes, u"version");
    if (check.version && check.version->isEmpty())
        check.version.reset();
    return check;
}

// No stage at a <SyncStatus> element, the stage at an upgrade stage's element.
std::optional<UpgradeStage> upgradeStageAt(EventReader &reader)
{
    const QStringView name = reader.localName();
    // This is a found record whose stage is empty, not a missing one: it ends the search in
    // readFirst as a success, where std::nullopt would let the search go on and perhaps fail.
    if (name == u"SyncStatus")
        return UpgradeStage{};
    if (name != u"UpgradeStatusStage1" && name != u"UpgradeStatusStage2")
        return std::nullopt;
    AttributeMap attributes = elementAttributes(reader.xml());
    UpgradeStage::Stage stage;
    takeTexts(attributes, stage, {{u"name", &UpgradeStage::Stage::name}, {u"model", &UpgradeStage::Stage::model}});
    stage.step = optionalNumber(attributes, u"step");
    stage.total = optionalNumber(attributes, u"total");
    stage.percent = optionalNumber(attributes, u"percent");
    stage.secondStage = name == u"UpgradeStatusStage2";
    stage.error = isFlag(takeAttribute(attributes, u"error"));
    stage.abortable = isFlag(takeAttribute(attributes, u"abortable"));
    return UpgradeStage{std::move(stage)};
}

// The record that `take` makes of the first element it takes (it gives none for the others);
// the rest of the reply is not read.
template <typename T, typename Take>
DocumentResult<T> readFirst(const QByteArray &body, const char *prefix, const QString &noneFound, Take take)
{
    EventReader reader(body);
    std::optional<T> found;
    const auto broken = reader.readEvents([&](QXmlStreamReader::TokenType token) {
        if (token == QXmlStreamReader::StartElement)
            found = take(reader);
        // False stops the reading once there is a record. Broken XML after that element therefore
        // goes unnoticed, while a break before it fails the reply.
        return !found;
    });
    if (broken)
        return failure(prefix, *broken);
    if (!found)
        return failure(prefix, noneFound);
    return std::move(*found);
}

} // namespace

DocumentResult<AlarmList> readAlarms(const QByteArray &body)
{
    EventReader reader(body);
    AlarmList list;
    const auto broken = reader.readEvents(u"alarms", [&](QXmlStreamReader::TokenType token) {
        if (token != QXmlStreamReader::StartElement)
            return true;
        const QStringView name = reader.localName();
        if (name == u"alarms") {
            // The flag stands on the root, so it is set before the first alarm is read and stays
            // false when the attribute is missing.
            list.supportsEndTime = isFlag(elementAttributes(reader.xml()).value(QStringLiteral("supportsEndTime")));
        } else if (name == u"alarm") {
            if (auto alarm = readAlarm(elementAttributes(reader.xml())))
                list.alarms.append(std::move(*alarm));
        }
        return true;
    });
    if (broken)
        return failure("alarms", *broken);
    return list;
}

DocumentResult<UpgradeCheck> readUpgradeCheck(const QByteArray &body)
{
    return readFirst<UpgradeCheck>(body, "upgrade", QStringLiteral("no <upgrade> element"), upgradeCheckAt);
}

DocumentResult<UpgradeStage> readUpgradeStage(const QByteArray &body)
{
    return readFirst<UpgradeStage>(body, "upgrade status", QStringLiteral("neither a SyncStatus nor an upgrade stage"),
                                   upgradeStageAt);
}

DocumentResult<RadioStations> readRadioStations(const QByteArray &body)
{
    EventReader reader(body);
    RadioStations result;
    std::optional<QString> category;
    // One saved value is enough, because the end of an empty element follows its start directly,
    // with no other category in between.
    std::optional<QString> outerCategory; // restored when a category turns out to be "<category/>"
    const auto broken = reader.readEvents(u"radiotime", [&](QXmlStreamReader::TokenType token) {
        if (token == QXmlStreamReader::EndElement) {
            // The end of a category with content clears the category, so items after it have none.
            // An empty one has no items of its own and must not disturb those that follow: after
            // <category text="A"/> inside "Jazz", the next item is still filed under "Jazz".
            if (reader.localName() == u"category")
                category = reader.closedEmptyElement() ? outerCategory : std::nullopt;
            return true;
        }
        if (token != QXmlStreamReader::StartElement)
            return true;
        const QStringView name = reader.localName();
        AttributeMap attributes = elementAttributes(reader.xml());
        if (name == u"radiotime") {
            result.service = takeAttribute(attributes, u"service");
        } else if (name == u"category") {
            outerCategory = category;
            category = takeAttribute(attributes, u"text");
        } else if (name == u"item") {
            RadioStation station;
            station.text = takeAttribute(attributes, u"text").value_or(QString());
            // Stored decoded because radioBrowsePath encodes it again: "a%3Ab" becomes "a:b" here
            // and "a%3Ab" in the path. Kept as it came, its "%" would be encoded a second time, as
            // "%25".
            if (const auto url = takeAttribute(attributes, u"URL"))
                station.url = QString::fromUtf8(QByteArray::fromPercentEncoding(url->toUtf8()));
            takeTexts(
                attributes, station,
                {{u"image", &RadioStation::image}, {u"key", &RadioStation::key}, {u"service", &RadioStation::service}});
            // An item without a service of its own takes that of the root, which has been read by
            // then because the root's start comes first.
            if (!station.service)
                station.service = result.service;
            station.category = category;
            // A missing type compares unequal, so such an item counts as a folder.
            station.isAudio = takeAttribute(attributes, u"type") == QStringLiteral("audio");
            result.stations.append(std::move(station));
        }
        return true;
    });
    if (broken)
        return failure("stations", *broken);
    return result;
}

std::optional<QString> radioBrowsePath(const RadioStation &station)
{
    if (station.isAudio)
        return std::nullopt;
    // Encoding escapes "&" and "=" inside a value, so that "a&b" goes out as "a%26b" and does not
    // split the query. The result is plain ASCII, which makes the Latin-1 conversion lossless.
    auto encode = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // The service parameter is written even when the station has none, then with an empty value;
    // key and url appear only when they are set.
    QString path = QStringLiteral("/RadioBrowse?service=") + encode(station.service.value_or(QString()));
    if (station.key)
        path += QStringLiteral("&key=") + encode(*station.key);
    if (station.url)
        path += QStringLiteral("&url=") + encode(*station.url);
    return path;
}

} // namespace bluos
