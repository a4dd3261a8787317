// The hand-read player replies: alarms, firmware check and progress, radio lists, playlist
// options and settings, with the lookups built on them.
#include "dump.h"
#include "entities.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Test data is looked up below the directory named by the TESTDATA environment variable. The data
// functions call this while building their rows, so a missing file ends the whole program through
// qFatal instead of failing a single row.
QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("TESTDATA") + u"/documents/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Runs the reader named in a row and turns its outcome into one line of text. Success and failure
// both come back as a string, which lets a single table cover six readers with different result
// types; the error rows expect a text starting with "error: ".
QString readWith(const QString &reader, const QByteArray &document)
{
    if (reader == u"alarms")
        return dump::result(bluos::readAlarms(document), dump::alarmList);
    if (reader == u"upgrade")
        return dump::result(bluos::readUpgradeCheck(document), dump::upgradeCheck);
    if (reader == u"stage")
        return dump::result(bluos::readUpgradeStage(document), dump::upgradeStage);
    if (reader == u"stations")
        return dump::result(bluos::readRadioStations(document), dump::radioStations);
    if (reader == u"playlists")
        return dump::result(bluos::readPlaylistOptions(document), dump::playlistOptions);
    // The origin passed here is a fixed argument, not something read from the document, and it
    // comes back as the origin= part of the expected settings texts. Changing it means changing
    // those rows too.
    if (reader == u"settings")
        return dump::result(bluos::readSettingsDocument(document, u"http://10.0.0.2:11000"_s), dump::settings);
    // qFatal does not return, so a mistyped reader name stops the run and the function needs no
    // value after this point.
    qFatal("unknown reader");
}

// Builds a settings document with depth groups inside one another, each with its own start and end
// tag. Depth 2 gives g0 around g1 around inner. A group passed as inner therefore lies one level
// deeper than depth says.
QByteArray nestedGroups(int depth, const QByteArray &inner = {})
{
    QByteArray text = "<settings>";
    for (int i = 0; i < depth; ++i)
        text += "<menuGroup id=\"g" + QByteArray::number(i) + "\">";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</menuGroup>";
    return text + "</settings>";
}

// Wraps a single setting in a settings element and returns what the reader makes of it. The order
// of the checks matters: the result, then the node list, then whether the first node is a setting
// rather than a group, since each test relies on the one before. The setting is returned by value
// because the document it came from ends with this function.
bluos::Setting firstSetting(const QByteArray &document)
{
    const auto settings = bluos::readSettingsDocument("<settings>" + document + "</settings>", QString());
    if (!settings || settings->nodes.empty() || !settings->nodes.front().setting())
        qFatal("no setting in the test document");
    return *settings->nodes.front().setting();
}

} // namespace

// Qt Test calls each private slot as a test and pairs it with the slot of the same name plus
// _data, which fills its table. settingLookups and playlistAddQuery have no such partner because
// they make several checks on shared documents. A renamed test must keep both names in step, or
// its QFETCH calls find no data.
class TestReplies : public QObject {
    Q_OBJECT

private slots:
    void readers_data();
    void readers();
    void radioBrowsePath_data();
    void radioBrowsePath();
    void toggledSettingValue_data();
    void toggledSettingValue();
    void settingLookups();
    void playlistAddQuery();
    void formDecodeComponent_data();
    void formDecodeComponent();
};

// One table for all readers; the first column selects the reader in readWith. The expected texts
// depend on the exact form the dump functions print, including the order of the fields, and values
// that are absent are mostly left out instead of being shown as empty.
void TestReplies::readers_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("document");
    // A text ending in an asterisk is only a beginning that the actual text must have; readers()
    // handles the difference. The rows for broken XML use it so that they need not repeat the rest
    // of the parser's message.
    QTest::addColumn<QString>("expected");

    // Alarms.
    QTest::newRow("alarms fixture")
        << u"alarms"_s << fixture(u"alarms.xml"_s)
        << u"supportsEndTime=true alarms=[{id=1 days=0111110 hour=7 minute=30 duration=60 volume=25 fadein=true "
           "shuffle=false canShuffle=true enable=true useBackup=true source=\"Radio Paradise\" "
           "service=\"RadioParadise\" "
           "url=\"RadioParadise:/0:4\" image=\"/Sources/images/RadioParadiseIcon.png\"} {id=2 days=1000001 hour=9 "
           "minute=5 end=\"1030\" duration=0 volume=15 fadein=false shuffle=false canShuffle=false enable=false "
           "useBackup=false source=\"\"}]"_s;
    // The root's own name decides: an alarms element further down does not make this an alarm
    // list. An empty reply gets a different message, as the next row shows.
    QTest::newRow("alarms wrong root") << u"alarms"_s << "<status etag=\"1\"><alarms/></status>"_ba
                                       << u"error: alarms: root is <status>"_s;
    QTest::newRow("alarms empty reply") << u"alarms"_s << QByteArray() << u"error: alarms: no <alarms> in the reply"_s;
    // An alarm without a usable id is dropped, not listed with a default. Of the five here, the
    // missing, negative, half-numeric and empty ids go, and only "+7" stays, read as 7.
    QTest::newRow("alarm ids")
        << u"alarms"_s
        << "<alarms><alarm/><alarm id=\"-1\"/><alarm id=\"12a\"/><alarm id=\"+7\"/><alarm id=\"\"/></alarms>"_ba
        << u"supportsEndTime=false alarms=[{id=7 days=0000000 hour=0 minute=0 duration=0 volume=0 fadein=false "
           "shuffle=false canShuffle=false enable=false useBackup=false}]"_s;
    // Days are brought to seven places: "1" is filled up with zeros to 1000000 and eight ones are
    // cut to seven. Numbers that are out of range, negative or not numeric become 0 without
    // costing the alarm, so hour 300 gives 0. "TRUE" and "yes" do not count as true, while "true"
    // does. The second alarm is found although it sits inside another element.
    QTest::newRow("alarm days and bad numbers")
        << u"alarms"_s
        << "<alarms supportsEndTime=\"TRUE\"><alarm id=\"1\" days=\"1\" hour=\"300\" minute=\"x\" end=\"\" "
           "duration=\"-5\"/>"
           "<group><alarm id=\"2\" days=\"11111111\" enable=\"true\" fadein=\"yes\"/></group></alarms>"_ba
        << u"supportsEndTime=false alarms=[{id=1 days=1000000 hour=0 minute=0 duration=0 volume=0 fadein=false "
           "shuffle=false canShuffle=false enable=false useBackup=false} {id=2 days=1111111 hour=0 minute=0 duration=0 "
           "volume=0 fadein=false shuffle=false canShuffle=false enable=true useBackup=false}]"_s;
    // An alarms element deeper in the document sets the flag again, so the inner 0 replaces the
    // outer 1.
    QTest::newRow("alarms later alarms element")
        << u"alarms"_s << "<alarms supportsEndTime=\"1\"><x><alarms supportsEndTime=\"0\"/></x></alarms>"_ba
        << u"supportsEndTime=false alarms=[]"_s;
    // Prefixes on element names are ignored, so b:alarm is an alarm, but b:url is not taken for
    // url and no url appears in the result. The xsi prefix is never declared here, and that must
    // not make the document fail.
    QTest::newRow("alarms prefixes and unknown entities")
        << u"alarms"_s
        << "<b:alarms xmlns:b=\"urn:b\" xsi:type=\"x\"><b:alarm id=\"3\" source=\"a&nbsp;b\" b:url=\"u\"/></b:alarms>"_ba
        << u"supportsEndTime=false alarms=[{id=3 days=0000000 hour=0 minute=0 duration=0 volume=0 fadein=false "
           "shuffle=false canShuffle=false enable=false useBackup=false source=\"a&nbsp;b\"}]"_s;
    // What a document type declares is never used: its entities stay as written, like any
    // other the readers do not know.
    const QString alarmSource =
        u"supportsEndTime=false alarms=[{id=3 days=0000000 hour=0 minute=0 duration=0 volume=0 "
        "fadein=false shuffle=false canShuffle=false enable=false useBackup=false source=\"%1\"}]"_s;
    QTest::newRow("alarms billion laughs")
        << u"alarms"_s << entities::billionLaughs("<alarms><alarm id=\"3\" source=\"&lol9;\"/></alarms>")
        << alarmSource.arg(u"&lol9;"_s);
    QTest::newRow("alarms entity declared in the document type")
        << u"alarms"_s << "<!DOCTYPE x [<!ENTITY e \"hello\">]><alarms><alarm id=\"3\" source=\"a&e;b\"/></alarms>"_ba
        << alarmSource.arg(u"a&e;b"_s);
    // The SYSTEM form names a file to load. The expected source is still the bare reference, so no
    // file content may end up in the value.
    QTest::newRow("alarms external entity declared in the document type")
        << u"alarms"_s
        << "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><alarms><alarm id=\"3\" source=\"&e;\"/></alarms>"_ba
        << alarmSource.arg(u"&e;"_s);
    // Three cases in one alarm: a lone ampersand stays, the known references are resolved (&amp;
    // to an ampersand, &#65; to A), and &#xD800; stays as written because a surrogate is no legal
    // XML character. A query with both styles, b=2 after a bare ampersand and c=3 after an escaped
    // one, comes out with plain ampersands throughout.
    QTest::newRow("alarms stray ampersands taken as written")
        << u"alarms"_s
        << "<alarms><alarm id=\"4\" url=\"http://x/?a=1&b=2&amp;c=3\" source=\"Rock & Roll &#xD800; &#65;\"/></alarms>"_ba
        << u"supportsEndTime=false alarms=[{id=4 days=0000000 hour=0 minute=0 duration=0 volume=0 fadein=false "
           "shuffle=false canShuffle=false enable=false useBackup=false source=\"Rock & Roll &#xD800; A\" "
           "url=\"http://x/?a=1&b=2&c=3\"}]"_s;
    QTest::newRow("alarms broken XML") << u"alarms"_s << "<alarms><alarm id=\"1\"></alarms>"_ba
                                       << u"error: alarms: Opening and ending tag mismatch.*"_s;

    // Firmware check and progress.
    QTest::newRow("upgrade nested")
        << u"upgrade"_s
        << "<?xml version=\"1.0\"?><reply><!-- x --><upgrade available=\"1\" version=\"4.2.10\" inProgress=\"false\"/></reply>"_ba
        << u"inProgress=false available=true version=\"4.2.10\""_s;
    // An empty version counts as no version and is missing from the expected text, and an absent
    // available attribute reads as false.
    QTest::newRow("upgrade empty version")
        << u"upgrade"_s << "<upgrade version=\"\" inProgress=\"true\"/>"_ba << u"inProgress=true available=false"_s;
    // Unlike the alarm list, this reader gives the same message for a foreign document and for an
    // empty reply. The element may sit below another root, as in the nested row above, so the
    // root's name says nothing.
    QTest::newRow("upgrade missing") << u"upgrade"_s << "<status/>"_ba << u"error: upgrade: no <upgrade> element"_s;
    QTest::newRow("upgrade empty reply") << u"upgrade"_s << QByteArray() << u"error: upgrade: no <upgrade> element"_s;
    QTest::newRow("upgrade broken XML") << u"upgrade"_s << "<a><b></a>"_ba << u"error: upgrade: *"_s;
    // An ordinary sync status is a successful answer meaning that no upgrade is running. The row
    // named "stage neither" shows the contrast: a document of some other kind is an error.
    QTest::newRow("stage none") << u"stage"_s << fixture(u"syncstatus.xml"_s) << u"not upgrading"_s;
    // The stage is taken from the element's name, which is what makes secondStage true. "+3" reads
    // as 3, while total="x" is not a number and is left out instead of turning into 0.
    QTest::newRow("stage two")
        << u"stage"_s
        << "<UpgradeStatusStage2 name=\"Living Room\" model=\"N130\" percent=\"45\" step=\"+3\" total=\"x\" abortable=\"1\"/>"_ba
        << u"name=\"Living Room\" model=\"N130\" step=3 percent=45 secondStage=true error=false abortable=true"_s;
    // An empty percent is reported as unknown, not as 0, so it does not appear in the expected
    // text. The stage element is also accepted below another root.
    QTest::newRow("stage one empty percent")
        << u"stage"_s << "<x><UpgradeStatusStage1 percent=\"\" error=\"true\"/></x>"_ba
        << u"secondStage=false error=true abortable=false"_s;
    QTest::newRow("stage neither") << u"stage"_s << "<status/>"_ba
                                   << u"error: upgrade status: neither a SyncStatus nor an upgrade stage"_s;

    // Radio lists.
    QTest::newRow("stations fixture")
        << u"stations"_s << fixture(u"radiobrowse.xml"_s)
        << u"service=\"TuneIn\" stations=[{text=\"Jazz FM\" url=\"TuneIn:s12345\" "
           "image=\"http://cdn-radiotime-logos.tunein.com/s12345q.png\" service=\"TuneIn\" category=\"Local Radio\" "
           "isAudio=true} {text=\"News Talk\" url=\"TuneIn:s4567 hd\" service=\"TuneInPremium\" category=\"Local "
           "Radio\" "
           "isAudio=true} {text=\"Music\" url=\"http://opml.radiotime.com/Browse.ashx?c=music&id=1\" key=\"music\" "
           "service=\"TuneIn\" isAudio=false}]"_s;
    QTest::newRow("stations wrong root") << u"stations"_s << "<opml><radiotime/></opml>"_ba
                                         << u"error: stations: root is <opml>"_s;
    // A reply of nothing but blanks is treated as empty and gets the message about the missing
    // element, not one about malformed XML.
    QTest::newRow("stations empty reply")
        << u"stations"_s << "  "_ba << u"error: stations: no <radiotime> in the reply"_s;
    // The self-closed category B must not replace A, so the item after it still belongs to A. Once
    // A is closed, the last item has no category at all. "Audio" with a capital letter does not
    // make an item audio, and a missing text is kept as an empty one.
    QTest::newRow("stations empty category changes nothing")
        << u"stations"_s
        << "<radiotime><category text=\"A\"><category text=\"B\"/><item text=\"x\" type=\"Audio\"/></category><item/></radiotime>"_ba
        << u"stations=[{text=\"x\" category=\"A\" isAudio=false} {text=\"\" isAudio=false}]"_s;
    // The URL is decoded leniently: the byte FF is not valid UTF-8 and becomes the replacement
    // character U+FFFD, while the unfinished "%2" stays as it is. The second radiotime element
    // changes the service from there on, so the first item keeps S, whereas the later item and the
    // document as a whole report T.
    QTest::newRow("stations bad escapes")
        << u"stations"_s
        << "<radiotime service=\"S\"><item text=\"t\" URL=\"a%FFb%2\"/><radiotime service=\"T\"/><item/></radiotime>"_ba
        << u"service=\"T\" stations=[{text=\"t\" url=\"a\uFFFDb%2\" service=\"S\" isAudio=false} {text=\"\" service=\"T\" isAudio=false}]"_s;

    // Playlist options.
    QTest::newRow("playlists fixture")
        << u"playlists"_s << fixture(u"playlistoptions.xml"_s)
        << u"urlPath=\"/AddToPlaylist\" service=\"Tidal\" parameters=[action:add to list where:end] "
           u"groups=[{service=\"Tidal\" "
           "serviceName=\"TIDAL\" serviceIcon=\"/Sources/images/TidalIcon.png\" create=true playlists=[{name=\"Road "
           "trip\" "
           "id=\"pl-7\" image=\"/Artwork?id=pl-7\"} {name=\"Sunday & coffee\" id=\"pl-8\"}]} {service=\"LocalMusic\" "
           "serviceName=\"Library\" create=false playlists=[{name=\"Favourites\"}]}]"_s;
    QTest::newRow("playlists not the document") << u"playlists"_s << "<screen><list><item/></list></screen>"_ba
                                                << u"error: not an addToPlaylistOptions document"_s;
    // The marker element only has to occur somewhere; here it is empty and below another root. A
    // playlist that comes before the first group has nowhere to go and is dropped. Names come from
    // a name element's text or from a name attribute, and in both cases the blanks around them are
    // trimmed.
    QTest::newRow("playlists before a group and unknown entities")
        << u"playlists"_s
        << "<r><playlist name=\"lost\"/><addToPlaylistOptions/><playlists><name> a &foo; b </name><playlist name=\" x \"/></playlists></r>"_ba
        << u"urlPath=\"\" parameters=[] groups=[{create=false playlists=[{name=\"a &foo; b\"} {name=\"x\"}]}]"_s;
    // The alarm rows cover references in attributes; this one makes sure that element text leaves
    // a declared entity unexpanded too.
    QTest::newRow("playlists entity declared in the document type")
        << u"playlists"_s
        << "<!DOCTYPE x [<!ENTITY e \"hello\">]><addToPlaylistOptions><playlists><name>a &e; b</name></playlists></addToPlaylistOptions>"_ba
        << u"urlPath=\"\" parameters=[] groups=[{create=false playlists=[{name=\"a &e; b\"}]}]"_s;
    // Inside CDATA "&amp;" is plain text and must not be decoded, while the lone ampersand after
    // it has to survive as well. Both parts join into one name, "R&amp;B & more". Escaping every
    // ampersand without regard to CDATA would change the first part.
    QTest::newRow("playlists CDATA and comments keep their ampersands")
        << u"playlists"_s
        << "<addToPlaylistOptions><!-- a & b --><playlists><name><![CDATA[R&amp;B]]> & more</name></playlists></addToPlaylistOptions>"_ba
        << u"urlPath=\"\" parameters=[] groups=[{create=false playlists=[{name=\"R&amp;B & more\"}]}]"_s;
    // Opening a group ends the name being read: "a" goes to the first group and the text " b " is
    // lost. The new group then stays the current one even after its end tag, so "c" is added to it
    // and not to the outer group.
    QTest::newRow("playlists group opened inside a name")
        << u"playlists"_s
        << "<addToPlaylistOptions><playlists><name>a<playlists create=\"1\"> b </playlists></name><name>c</name></playlists></addToPlaylistOptions>"_ba
        << u"urlPath=\"\" parameters=[] groups=[{create=false playlists=[{name=\"a\"}]} {create=true playlists=[{name=\"c\"}]}]"_s;
    QTest::newRow("playlists broken XML")
        << u"playlists"_s << "<addToPlaylistOptions><urlPath></addToPlaylistOptions>"_ba
        << u"error: Opening and ending tag mismatch.*"_s;

    // Settings.
    QTest::newRow("settings fixture")
        << u"settings"_s << fixture(u"settings.xml"_s)
        << u"origin=\"http://10.0.0.2:11000\" pageId=\"player\" schemaVersion=35 nodes=[group{id=\"audio\" "
           "displayName=\"Audio\" icon=\"/images/settings/audio.png\" url=\"/audiomodesave\" "
           "children=[setting{id=\"replayGain\" "
           "class=List name=\"replayGain\" displayName=\"Replay Gain\" value=\"off\" options=[{value=\"off\" "
           "displayName=\"Off\"} "
           "{value=\"track\" displayName=\"Track\"} {value=\"album\" displayName=\"Album\"}] url=\"/audiomodesave\"} "
           "setting{id=\"bass\" class=Range name=\"bass\" displayName=\"Bass\" value=\"0\" range={min=-6 max=6 "
           "step=0.5 "
           "units=\"dB\"} url=\"/bass\"} group{id=\"advanced\" displayName=\"Advanced\" "
           "children=[setting{id=\"dspEnabled\" "
           "class=Boolean name=\"dspEnabled\" displayName=\"DSP\" value=\"1\" url=\"/audiomodesave\" refresh=true} "
           "setting{id=\"dspMode\" class=List name=\"dspMode\" value=\"night\" dependsOn=dspEnabled=1 "
           "options=[{value=\"normal\"} {value=\"night\"}] url=\"/audiomodesave\" enabled=false}]}]} "
           "setting{id=\"name\" "
           "class=Text name=\"playerName\" value=\"Living Room\" pattern=\"^.{1,32}$\" patternError=\"1 to 32 "
           "characters\" "
           "webviewUrl=\"/help/name\" url=\"/name\"}]"_s;
    // Groups and settings count only inside a settings element; without one the reply is an error,
    // not an empty list.
    QTest::newRow("settings without a settings element")
        << u"settings"_s << "<menu><menuGroup id=\"a\"><setting id=\"s\"/></menuGroup></menu>"_ba
        << u"error: no <settings> element"_s;
    QTest::newRow("settings empty reply") << u"settings"_s << QByteArray() << u"error: no <settings> element"_s;
    QTest::newRow("settings broken XML") << u"settings"_s << "<settings><setting></settings>"_ba
                                         << u"error: malformed settings XML: Opening and ending tag mismatch.*"_s;
    // The innermost group is self-closed and is accepted below sixteen opened ones. The next row
    // has a start and an end tag for its seventeenth group as well and is refused, so the two rows
    // mark both sides of the limit. Only the beginning of the long nested text is compared.
    QTest::newRow("settings sixteen deep") << u"settings"_s << nestedGroups(16, "<menuGroup id=\"empty\"/>")
                                           << u"origin=\"http://10.0.0.2:11000\" nodes=[group{*"_s;
    QTest::newRow("settings seventeen deep")
        << u"settings"_s << nestedGroups(17) << u"error: settings nested more than 16 deep"_s;
    // A setting without a url takes the one of the nearest enclosing group that has it: "a" gets
    // /outer through group "i", which has none itself and is still shown without one. "b" keeps
    // its own, and "top" lies in no group and so has none. The value element outside a setting is
    // ignored.
    QTest::newRow("settings inherited urls")
        << u"settings"_s
        << "<settings><menuGroup id=\"o\" url=\"/outer\"><menuGroup id=\"i\"><setting id=\"a\"/><setting id=\"b\" "
           "url=\"/own\"/>"
           "</menuGroup></menuGroup><setting id=\"top\"/><value name=\"stray\"/></settings>"_ba
        << u"origin=\"http://10.0.0.2:11000\" nodes=[group{id=\"o\" url=\"/outer\" children=[group{id=\"i\" "
           "children=[setting{id=\"a\" class=Other url=\"/outer\"} setting{id=\"b\" class=Other url=\"/own\"}]}]} "
           "setting{id=\"top\" class=Other}]"_s;
    // Class names are matched by case, so "Boolean" gives Other. "False" still counts as enabled,
    // whereas "0" does not. A range survives bad parts: the unreadable step is left out, and an
    // unreadable min or a missing max becomes 0. A negative count, a dependsOn without a value and
    // a webview without a url leave nothing behind.
    QTest::newRow("settings attribute conventions")
        << u"settings"_s
        << "<settings schemaVersion=\"x\"><setting class=\"Boolean\" enabled=\"False\" disable=\"yes\" "
           "hideIfDisabled=\"1\" count=\"+4\">"
           "<value min=\"0\" max=\"100\" step=\"abc\"/><dependsOn name=\"only\"/><webview/></setting>"
           "<setting id=\"z\" class=\"dual-range\" enabled=\"0\" count=\"-1\"><value min=\"x\" minRange=\"5\"/></setting></settings>"_ba
        << u"origin=\"http://10.0.0.2:11000\" nodes=[setting{id=\"\" class=Other range={min=0 max=100} count=4 "
           "hideIfDisabled=true enabled=true} setting{id=\"z\" class=DualRange range={min=0 max=0 minRange=5} enabled=false}]"_s;
}

// Compares a row's outcome as a whole, or only its beginning when the expected text ends in an
// asterisk. No row can therefore expect a literal asterisk at the end.
void TestReplies::readers()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    const QString actual = readWith(reader, document);
    if (expected.endsWith(u'*')) {
        // The comparison below is reached only after the beginning has failed to match, so it is
        // bound to fail as well. It is there to report both texts.
        if (!actual.startsWith(expected.chopped(1)))
            QCOMPARE(actual, expected);
    } else {
        QCOMPARE(actual, expected);
    }
}

// Each row holds a single item element, which the test wraps in a radiotime root. A path of "-"
// means that no browse path is expected.
void TestReplies::radioBrowsePath_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("path");

    QTest::newRow("audio plays") << "<item text=\"a\" URL=\"x\" type=\"audio\"/>"_ba << u"-"_s;
    // The item's address is escaped as a whole, including its slashes, question mark and equals
    // sign, so that its own query cannot be taken for part of the outer one.
    QTest::newRow("folder with everything") << "<item service=\"Radio\" key=\"local\" URL=\"http://x/y?a=1\"/>"_ba
                                            << u"/RadioBrowse?service=Radio&key=local&url=http%3A%2F%2Fx%2Fy%3Fa%3D1"_s;
    // The service parameter is present even when the item has none, but a missing url is left out.
    // Blanks are written as %20, not as a plus.
    QTest::newRow("folder without service")
        << "<item text=\"t\" key=\"k k\"/>"_ba << u"/RadioBrowse?service=&key=k%20k"_s;
}

void TestReplies::radioBrowsePath()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, path);
    const auto stations = bluos::readRadioStations("<radiotime>" + item + "</radiotime>");
    // QVERIFY and QCOMPARE leave the test on failure, so these two checks must come before front()
    // is used on the list.
    QVERIFY(stations);
    QCOMPARE(stations->stations.size(), 1);
    QCOMPARE(bluos::radioBrowsePath(stations->stations.front()).value_or(u"-"_s), path);
}

// For each setting the table gives whether it counts as on and which value would switch it over;
// "-" means it cannot be toggled.
void TestReplies::toggledSettingValue_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("toggled");

    QTest::newRow("on") << "<setting class=\"boolean\" value=\"on\"/>"_ba << true << u"off"_s;
    // The new value keeps the style of the old one: "OFF" turns into "ON", "on" into "off", "0"
    // into "1" and "false" into "true".
    QTest::newRow("OFF") << "<setting class=\"boolean\" value=\"OFF\"/>"_ba << false << u"ON"_s;
    QTest::newRow("0") << "<setting class=\"boolean\" value=\"0\"/>"_ba << false << u"1"_s;
    QTest::newRow("1") << "<setting class=\"boolean\" value=\"1\"/>"_ba << true << u"0"_s;
    QTest::newRow("false") << "<setting class=\"boolean\" value=\"false\"/>"_ba << false << u"true"_s;
    // With no value, or with a word that is not recognised as in the row below, the setting counts
    // as off and is switched on with "ON".
    QTest::newRow("no value") << "<setting class=\"boolean\"/>"_ba << false << u"ON"_s;
    QTest::newRow("other word") << "<setting class=\"boolean\" value=\"yes\"/>"_ba << false << u"ON"_s;
    // When a boolean lists two options, their position decides and not their wording: the second
    // is on, the first is off, and toggling gives the name of the other one.
    QTest::newRow("two options, second chosen")
        << "<setting class=\"boolean\" value=\"b\"><value name=\"a\"/><value name=\"b\"/></setting>"_ba << true
        << u"a"_s;
    QTest::newRow("two options, first chosen")
        << "<setting class=\"boolean\" value=\"a\"><value name=\"a\"/><value name=\"b\"/></setting>"_ba << false
        << u"b"_s;
    // Being on is judged by the value alone, so a list setting with "on" passes; toggling is
    // limited to boolean settings and gives nothing here.
    QTest::newRow("list setting") << "<setting class=\"list\" value=\"on\"/>"_ba << true << u"-"_s;
}

void TestReplies::toggledSettingValue()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, on);
    QFETCH(QString, toggled);
    const bluos::Setting read = firstSetting(setting);
    QCOMPARE(bluos::settingIsOn(read), on);
    QCOMPARE(bluos::toggledSettingValue(read).value_or(u"-"_s), toggled);
}

// Checks finding settings by name and testing their dependencies, first on the fixture and then on
// a small document with duplicate and missing names.
void TestReplies::settingLookups()
{
    const auto settings = bluos::readSettingsDocument(fixture(u"settings.xml"_s), QString());
    QVERIFY(settings);
    const auto &nodes = settings->nodes;

    // This setting lies two groups deep in the fixture, inside "advanced" within "audio", so the
    // search has to descend into groups.
    const auto nested = bluos::findSetting(nodes, u"dspMode"_s);
    QVERIFY(nested);
    QCOMPARE(nested->id, u"dspMode"_s);
    // In the fixture dspMode depends on dspEnabled having the value 1, and it does. That dspMode
    // itself is marked as not enabled plays no part in this.
    QVERIFY(bluos::dependencyMet(nodes, *nested));
    // Only names are looked up, never ids.
    QVERIFY(!bluos::findSetting(nodes, u"name"_s));
    QCOMPARE(bluos::findSetting(nodes, u"playerName"_s)->id, u"name"_s);

    // "mode" occurs twice, with 2 and then 1, and "x" asks for 1, so the outcome for "x" shows
    // which of the two is consulted. "y" depends on a name that does not exist.
    const auto withId =
        bluos::readSettingsDocument("<settings><setting id=\"a\"/><setting name=\"mode\" value=\"2\"/><setting "
                                    "name=\"x\"><dependsOn name=\"mode\" value=\"1\"/></setting>"
                                    "<setting name=\"y\"><dependsOn name=\"gone\" value=\"1\"/></setting><setting "
                                    "name=\"mode\" value=\"1\"/></settings>",
                                    QString());
    QVERIFY(withId);
    QVERIFY(!bluos::findSetting(withId->nodes, u"a"_s));
    // The first setting of a name decides.
    QVERIFY(!bluos::dependencyMet(withId->nodes, *bluos::findSetting(withId->nodes, u"x"_s)));
    // A dependency on an unknown setting is not met, while the setting in the next line has no
    // dependency and therefore passes.
    QVERIFY(!bluos::dependencyMet(withId->nodes, *bluos::findSetting(withId->nodes, u"y"_s)));
    QVERIFY(bluos::dependencyMet(withId->nodes, *bluos::findSetting(withId->nodes, u"mode"_s)));
}

// The pairs are compared as lists, so their order counts as well: the service if one is given,
// then the parameters from the document, then whatever identifies the playlist.
void TestReplies::playlistAddQuery()
{
    const auto options = bluos::readPlaylistOptions(fixture(u"playlistoptions.xml"_s));
    QVERIFY(options);
    using Pairs = QList<QPair<QString, QString>>;
    const Pairs fixed{{u"action"_s, u"add to list"_s}, {u"where"_s, u"end"_s}};

    const auto &existing = options->groups.front().playlists.front();
    // This playlist has an id, so the id alone identifies it and its name is not sent. The other
    // two cases have no id to send and fall back on the name.
    const Pairs toExisting = Pairs{{u"service"_s, u"Tidal"_s}} + fixed + Pairs{{u"playlistid"_s, u"pl-7"_s}};
    QCOMPARE(bluos::playlistAddQuery(*options, u"Tidal"_s, existing), toExisting);
    bluos::PlaylistOption withoutId{u"Favourites"_s, std::nullopt, std::nullopt};
    const Pairs byName = fixed + Pairs{{u"name"_s, u"Favourites"_s}};
    QCOMPARE(bluos::playlistAddQuery(*options, std::nullopt, withoutId), byName);
    // Passing a plain text asks for a new playlist, marked by create=1 before the name. The
    // fixture already has a playlist called Road trip, yet the query does not refer to its id.
    const Pairs created = fixed + Pairs{{u"create"_s, u"1"_s}, {u"name"_s, u"Road trip"_s}};
    QCOMPARE(bluos::playlistAddQuery(*options, std::nullopt, u"Road trip"_s), created);
}

void TestReplies::formDecodeComponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("plus and escape") << u"add+to%20list"_s << u"add to list"_s;
    QTest::newRow("UTF-8") << u"caf%C3%A9"_s << u"café"_s;
    // Bytes that are not valid UTF-8 leave the escapes as written, but the plus still becomes a
    // blank: "a+%FF" gives "a %FF". The radio list's URLs behave differently and get a replacement
    // character.
    QTest::newRow("not UTF-8") << u"a+%FF"_s << u"a %FF"_s;
}

void TestReplies::formDecodeComponent()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(bluos::formDecodeComponent(text), decoded);
}

// Supplies this test program's main function with a QCoreApplication, so no display is needed. The
// moc file is included after it because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestReplies)
#include "tst_replies.moc"
