/*
 * Turns a settings reply into a tree of groups and settings in one pass over its markup events,
 * then answers questions about that tree. The reader keeps the menu groups still open on a stack
 * and at most one setting pending; child elements fill the pending setting, and whatever closes
 * moves into the innermost group still open, or to the top level. Nodes therefore land in document
 * order. The lookups below walk the finished tree without changing it, and the toggle relies on
 * the same on/off reading that settingIsOn gives.
 */
#include "bluos/documents/settings.h"

#include "bluos/documents/attributes.h"
#include "bluos/documents/xmltext.h"

namespace bluos {

namespace {

using namespace documents; // the hand-written readers' helpers (attributes.h)

// The words match exactly, letter case included; an absent or unknown class becomes Other instead
// of failing the document.
SettingClass settingClass(const std::optional<QString> &name)
{
    if (!name)
        return SettingClass::Other;
    static const std::pair<const char16_t *, SettingClass> classes[] = {
        {u"boolean", SettingClass::Boolean},      {u"list", SettingClass::List},     {u"range", SettingClass::Range},
        {u"dual-range", SettingClass::DualRange}, {u"button", SettingClass::Button}, {u"text", SettingClass::Text},
        {u"alarms", SettingClass::Alarms},        {u"sleep", SettingClass::Sleep},
    };
    for (const auto &[word, kind] : classes) {
        if (*name == QStringView(word))
            return kind;
    }
    return SettingClass::Other;
}

// An absent attribute and one that is not a number give the same result, none, so each caller
// picks its own fallback.
std::optional<float> number(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return xmltext::parseFloat(*text);
}

SettingsGroup readGroup(AttributeMap attributes)
{
    SettingsGroup group;
    group.id = takeAttribute(attributes, u"id").value_or(QString());
    takeTexts(attributes, group,
              {{u"displayName", &SettingsGroup::displayName},
               {u"description", &SettingsGroup::description},
               {u"icon", &SettingsGroup::icon},
               {u"url", &SettingsGroup::url}});
    group.defaults = isFlag(takeAttribute(attributes, u"defaults"));
    return group;
}

Setting readSetting(AttributeMap attributes)
{
    Setting setting;
    setting.id = takeAttribute(attributes, u"id").value_or(QString());
    takeTexts(attributes, setting,
              {{u"name", &Setting::name},
               {u"displayName", &Setting::displayName},
               {u"description", &Setting::description},
               {u"explanation", &Setting::explanation},
               {u"icon", &Setting::icon},
               {u"helpUrl", &Setting::helpUrl},
               {u"value", &Setting::value},
               {u"style", &Setting::style},
               {u"pattern", &Setting::pattern},
               {u"patternError", &Setting::patternError},
               {u"url", &Setting::url}});
    // The bound passed is the largest quint32, the type the result is narrowed to; without a
    // usable number count stays unset.
    if (const auto count = attributeNumber(takeAttribute(attributes, u"count"), 0xFFFFFFFFu))
        setting.count = quint32(*count);
    setting.disable = isFlag(takeAttribute(attributes, u"disable"));
    setting.hideIfDisabled = isFlag(takeAttribute(attributes, u"hideIfDisabled"));
    setting.refresh = isFlag(takeAttribute(attributes, u"refresh"));
    // Three states: without the attribute enabled stays unset, "false" and "0" give false, and any
    // other text gives true.
    if (const auto enabled = takeAttribute(attributes, u"enabled"))
        setting.enabled = *enabled != u"false" && *enabled != u"0";
    setting.settingClass = settingClass(takeAttribute(attributes, u"class"));
    return setting;
}

// Holds the state of one reading. It serves a single read(), which moves the result out of the
// members.
class SettingsReader {
public:
    SettingsReader(const QByteArray &body, const QString &origin) : m_reader(body) { m_settings.origin = origin; }

    DocumentResult<Settings> read()
    {
        // Unreadable markup outranks the other failures, and a failure noted by take() outranks
        // the missing root, so a reply stopped early is not reported as lacking <settings>.
        if (const auto broken = m_reader.readEvents([this](QXmlStreamReader::TokenType token) { return take(token); }))
            return malformed(*broken);
        if (m_error)
            return std::move(*m_error);
        if (!m_sawSettings)
            return DocumentError{QStringLiteral("no <settings> element")};
        return std::move(m_settings);
    }

private:
    static DocumentError malformed(const QString &detail)
    {
        return DocumentError{QStringLiteral("malformed settings XML: ") + detail};
    }

    // One event of the reply; false ends the reading, with m_error set when the reply fails.
    bool take(QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::StartElement) {
            // Sixteen groups are already open here, so this one would be the seventeenth level.
            if (m_reader.localName() == u"menuGroup" && m_groups.size() >= size_t(settingsDepthLimit)) {
                // Only a group that opens more nesting is too deep; "<menuGroup/>" is fine.
                AttributeMap attributes = elementAttributes(m_reader.xml());
                // Moves the reader off the start tag, which is why the attributes were collected
                // first.
                const auto following = m_reader.next();
                if (following == QXmlStreamReader::Invalid) {
                    m_error = malformed(m_reader.errorText());
                    return false;
                }
                if (following != QXmlStreamReader::EndElement || !m_reader.closedEmptyElement()) {
                    m_error =
                        DocumentError{QStringLiteral("settings nested more than %1 deep").arg(settingsDepthLimit)};
                    return false;
                }
                // The group's end event was consumed by the look ahead, so end() will not see it.
                // The group has to be closed here, or it would stay on the stack and swallow the
                // nodes that follow.
                m_groups.push_back(readGroup(std::move(attributes)));
                closeGroup();
                return true;
            }
            start();
        } else if (token == QXmlStreamReader::EndElement) {
            end();
        }
        return true;
    }

    // Opens a group or a setting, or adds a child element's data to the pending setting. Elements
    // with other names are ignored, as are value, dependsOn and webview outside a setting.
    void start()
    {
        const QStringView name = m_reader.localName();
        AttributeMap attributes = elementAttributes(m_reader.xml());
        if (name == u"settings") {
            m_sawSettings = true;
            if (auto pageId = takeAttribute(attributes, u"pageId"))
                m_settings.pageId = std::move(pageId);
            const auto version = attributeNumber(takeAttribute(attributes, u"schemaVersion"), 0xFFFFFFFFu);
            m_settings.schemaVersion = version ? std::optional<quint32>(quint32(*version)) : std::nullopt;
        } else if (name == u"menuGroup") {
            m_groups.push_back(readGroup(std::move(attributes)));
        } else if (name == u"setting") {
            m_setting = readSetting(std::move(attributes));
        } else if (name == u"value" && m_setting) {
            // The presence of min decides what a value element means: min="0" max="10" step="0.5"
            // becomes the range 0 to 10 in steps of 0.5, while name="1" displayName="On" becomes
            // an option whose value is "1". An unreadable min or max counts as 0, but an
            // unreadable step or minRange stays unset.
            if (attributes.contains(QStringLiteral("min"))) {
                SettingRange range;
                range.min = number(takeAttribute(attributes, u"min")).value_or(0);
                range.max = number(takeAttribute(attributes, u"max")).value_or(0);
                range.step = number(takeAttribute(attributes, u"step"));
                range.minRange = number(takeAttribute(attributes, u"minRange"));
                range.units = takeAttribute(attributes, u"units");
                m_setting->range = std::move(range);
            } else if (auto value = takeAttribute(attributes, u"name")) {
                m_setting->options.append({std::move(*value), takeAttribute(attributes, u"displayName")});
            }
        } else if (name == u"dependsOn" && m_setting) {
            auto dependsOn = takeAttribute(attributes, u"name");
            auto value = takeAttribute(attributes, u"value");
            // Half a dependency is dropped, which leaves the setting without a condition.
            if (dependsOn && value)
                m_setting->dependency = SettingDependency{std::move(*dependsOn), std::move(*value)};
        } else if (name == u"webview" && m_setting) {
            m_setting->webviewUrl = takeAttribute(attributes, u"url");
        }
    }

    // Where a finished node belongs. The reference points into the group stack, so use it at once,
    // before a group is pushed or popped.
    std::vector<SettingsNode> &innermost() { return m_groups.empty() ? m_settings.nodes : m_groups.back().children; }

    void closeGroup()
    {
        if (m_groups.empty())
            return;
        // The group must leave the stack before innermost() is asked, since only then does that
        // name the parent and not the group itself.
        SettingsGroup group = std::move(m_groups.back());
        m_groups.pop_back();
        innermost().push_back(SettingsNode{std::move(group)});
    }

    void end()
    {
        const QStringView name = m_reader.localName();
        if (name == u"menuGroup") {
            closeGroup();
        } else if (name == u"setting" && m_setting) {
            if (!m_setting->url) {
                // Searches from the innermost open group outwards. A setting without a url, in a
                // group without one, inside a group with url "/a", gets "/a"; if no open group has
                // one, url stays unset.
                for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group) {
                    if (group->url) {
                        m_setting->url = group->url;
                        break;
                    }
                }
            }
            innermost().push_back(SettingsNode{std::move(*m_setting)});
            // Moving the content out leaves the optional engaged, so without the reset a later
            // value element would be added to an emptied setting.
            m_setting.reset();
        }
    }

    EventReader m_reader;
    Settings m_settings;
    // The open menu groups, outermost first. Each is owned here until its end tag moves it into
    // its parent.
    std::vector<SettingsGroup> m_groups;
    // The setting between its start and end tags; empty elsewhere.
    std::optional<Setting> m_setting;
    std::optional<DocumentError> m_error;
    bool m_sawSettings = false;
};

// Points into the tree itself, so the result lasts only while the nodes stay unchanged; null when
// nothing matches. A setting without a name is passed over, even when the name sought is empty.
const Setting *findIn(const std::vector<SettingsNode> &nodes, const QString &name)
{
    for (const SettingsNode &node : nodes) {
        if (const Setting *setting = node.setting()) {
            if (setting->name && *setting->name == name)
                return setting;
        } else if (const Setting *found = findIn(node.group()->children, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

DocumentResult<Settings> readSettingsDocument(const QByteArray &body, const QString &origin)
{
    return SettingsReader(body, origin).read();
}

// Gives a copy, which stays usable after the tree is gone.
std::optional<Setting> findSetting(const std::vector<SettingsNode> &nodes, const QString &name)
{
    if (const Setting *setting = findIn(nodes, name))
        return *setting;
    return std::nullopt;
}

// The texts must be equal, so a wanted "1" is not met by "ON". A named setting that is missing or
// has no value leaves the dependency unmet, and the other setting's own dependency is not
// followed.
bool dependencyMet(const std::vector<SettingsNode> &nodes, const Setting &setting)
{
    if (!setting.dependency)
        return true;
    const Setting *other = findIn(nodes, setting.dependency->name);
    return other && other->value && *other->value == setting.dependency->value;
}

bool settingIsOn(const Setting &setting)
{
    if (setting.value) {
        const QString &value = *setting.value;
        if (value == u"1" || value == u"ON" || value == u"on" || value == u"true")
            return true;
    }
    // With exactly two options the second one means on: for options "left" and "right", the value
    // "right" is on. Otherwise any value but the four words above, or none at all, is off.
    if (setting.options.size() == 2)
        return setting.value && *setting.value == setting.options.at(1).value;
    return false;
}

std::optional<QString> toggledSettingValue(const Setting &setting)
{
    if (setting.settingClass != SettingClass::Boolean)
        return std::nullopt;
    const bool on = settingIsOn(setting);
    // Two options supply the words themselves, first for off and second for on, in the order
    // settingIsOn reads them.
    if (setting.options.size() == 2)
        return on ? setting.options.at(0).value : setting.options.at(1).value;
    const QString value = setting.value.value_or(QString());
    QString onWord = QStringLiteral("ON");
    QString offWord = QStringLiteral("OFF");
    // Answers in the spelling the player used: "off" gives "on", "true" gives "false", "0" gives
    // "1". A missing or unfamiliar value counts as off and gives "ON".
    if (value == u"on" || value == u"off") {
        onWord = QStringLiteral("on");
        offWord = QStringLiteral("off");
    } else if (value == u"true" || value == u"false") {
        onWord = QStringLiteral("true");
        offWord = QStringLiteral("false");
    } else if (value == u"0" || value == u"1") {
        onWord = QStringLiteral("1");
        offWord = QStringLiteral("0");
    }
    return on ? offWord : onWord;
}

} // namespace bluos
