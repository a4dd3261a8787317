// The settings-style pages: the player's settings tree, help, details, the report pages and the
// player's web forms. The window names a row only by its number and the kind of input; what
// the row means is decided here, on the page shown when the command arrives.
#include "corvale/settings/settings_pages.h"

#include "bluos/client/urls.h"
#include "corvale/browse/navigation.h"
#include "corvale/core/arms.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/player_table.h"
#include "corvale/firmware/help_items.h"
#include "corvale/settings/alarm_commands.h"
#include "corvale/settings/arms.h"
#include "corvale/settings/form_tasks.h"
#include "corvale/settings/presets.h"
#include "corvale/settings/report_tasks.h"
#include "corvale/settings/settings_tasks.h"
#include "log/log.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// Halves away from zero; not-a-number gives 0 and values past the range saturate.
qint64 roundToInt64(double value)
{
    // Not-a-number has to be caught first, since it fails both comparisons below and casting it to
    // an integer is undefined.
    if (std::isnan(value))
        return 0;
    const double whole = std::round(value);
    // As a double this limit is 2 to the power 63, one more than the largest qint64, so the test
    // must include equality: casting that value would overflow.
    if (whole >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (whole <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

// The decimals a fractional step is written with, as short as the float reads (0.25 has 2).
int stepDecimals(float step)
{
    // Six decimals hide the float's own error: 0.1 is stored as about 0.1000000015, is written
    // "0.100000" and is cut to "0.1", which gives 1. A whole step such as 2 is cut to "2." and
    // gives 0.
    QString text = QString::number(double(step), 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    const auto point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// Gives the step only when it is above zero, which keeps snappedToRange from dividing by zero.
std::optional<float> positiveStep(const std::optional<bluos::SettingRange> &range)
{
    return range && range->step && *range->step > 0 ? range->step : std::nullopt;
}

// On the range's grid (a positive step from its minimum) and inside it.
double snappedToRange(float value, const std::optional<bluos::SettingRange> &range)
{
    double v = value;
    if (!range)
        return v;
    // The grid starts at the minimum and not at zero. With a minimum of -90 and a step of 0.5,
    // -42.3 lies 95.4 steps up, is rounded to 95 and becomes -42.5.
    if (const std::optional<float> step = positiveStep(range))
        v = double(range->min) + double(*step) * std::round((v - double(range->min)) / double(*step));
    // Clamping comes after snapping, because rounding to a step can carry a value past the
    // maximum. A range whose maximum lies below its minimum is not applied, as std::clamp is
    // undefined for it.
    if (range->max >= range->min)
        v = std::clamp(v, double(range->min), double(range->max));
    return v;
}

// A fractional step writes the decimals it has, so the value stays on the player's grid; any
// other value is a whole number.
QString sliderText(double value, const std::optional<bluos::SettingRange> &range)
{
    const std::optional<float> step = positiveStep(range);
    // The step decides the form, not the value: with a step of 0.5 the value 3 is written "3.0",
    // while without a step 2.5 is written "3".
    if (step && *step - std::trunc(*step) != 0)
        return QString::number(value, 'f', stepDecimals(*step));
    return QString::number(roundToInt64(value));
}

// State of one search: row counts down the rows still to pass, and found stays null when the level
// has fewer rows.
struct Walk {
    quint64 row;
    const bluos::SettingsNode *found = nullptr;
};

// The node shown on the row: a setting, or a group without children on the level.
bool findRow(const std::vector<bluos::SettingsNode> &nodes, Walk &walk)
{
    for (const bluos::SettingsNode &node : nodes) {
        // A group with children has no row of its own; its children take rows in its place. For A,
        // a group of B and C, and an empty group D, the rows are A 0, B 1, C 2 and D 3. The same
        // Walk goes into the recursion, so the count carries on after the group.
        if (const bluos::SettingsGroup *group = node.group(); group && !group->children.empty()) {
            if (findRow(group->children, walk))
                return true;
            continue;
        }
        if (walk.row == 0) {
            walk.found = &node;
            return true;
        }
        --walk.row;
    }
    return false;
}

// The pointer leads into the given nodes, so it holds only as long as they are neither changed nor
// destroyed. It is null for a row past the end.
const bluos::SettingsNode *nodeAtRow(const std::vector<bluos::SettingsNode> &nodes, quint64 row)
{
    Walk walk{row};
    findRow(nodes, walk);
    return walk.found;
}

// The values a form starts with, as the page gave them: a ticked box sends its own value.
QMap<QString, QString> startingValues(const bluos::WebForm &form)
{
    // Unticked boxes, passwords and choices without a selected option get no entry, so a name
    // missing here means the form starts without a value for it.
    QMap<QString, QString> values;
    for (const bluos::FormField &field : form.fields) {
        switch (field.kind) {
        case bluos::FormField::Kind::Text:
            values.insert(field.name, field.value);
            break;
        case bluos::FormField::Kind::Password:
            // A password the page filled in is not sent back unless the user typed one.
            break;
        case bluos::FormField::Kind::Checkbox:
            if (field.checked)
                values.insert(field.name, field.value.isEmpty() ? QStringLiteral("on") : field.value);
            break;
        case bluos::FormField::Kind::Choice:
            for (const bluos::FormOption &option : field.options)
                if (option.selected) {
                    values.insert(field.name, option.value);
                    // Leaves the loop over the options, so the first selected one counts.
                    break;
                }
            break;
        }
    }
    return values;
}

// The form's rows start after its note, when it shows one.
qsizetype formNoteRows(const PageKind::PlayerForm &form)
{
    // The one place that says how far the fields are shifted; changeFormField and submitForm both
    // use it, so that a row number means the same to both.
    return form.note && !form.note->isEmpty() ? 1 : 0;
}

// The innermost open level of the settings tree, which is the one whose rows the window shows.
// Null on any other page and when no level is open, so callers can use it as their test for a
// settings page.
const PageKind::SettingsSubPage *topSubPage(const AppState &state)
{
    const auto *settings = state.page.as<PageKind::Settings>();
    return settings && !settings->subPages.empty() ? &settings->subPages.back() : nullptr;
}

// A settings link: the shares page, the Wi-Fi form, or a web page for the browser (whose launch
// the loop waits on).
std::optional<QCoro::Task<void>> openSettingsLink(const AppContextPtr &context, const PlayerAddress &player,
                                                  const QString &link)
{
    // A complete web link is taken as it stands. Anything else is resolved as a page on the
    // player, and a link that cannot be resolved there is refused with a notice.
    std::optional<QUrl> url = parseWebLink(link);
    const bool webLink = url.has_value();
    if (!url) {
        const auto onPlayer = bluos::pageUrl(player, link);
        if (!onPlayer) {
            CLOG_WARN(logTarget, QStringLiteral("refusing to open %1: %2").arg(link, onPlayer.error().text()),
                      {"id", player.toString()});
            context->toast(QStringLiteral("That page is not on this player"));
            return std::nullopt;
        }
        url = onPlayer.value();
    }
    const QString text = url->toString();
    // Shares and Wi-Fi are tested before the browser, because the program has its own pages for
    // them. They are opened by a command and so give the loop no launch to wait on.
    if (text.contains(u"/sharecfg")) {
        context->send(Command::OpenSharesPage{player, false});
        return std::nullopt;
    }
    const auto scheme = text.indexOf(u"://");
    // The path is cut from the text after the host, query included, so that the form is read with
    // the same parameters the link had. It loses its leading slash here and gets it back in the
    // command.
    const QString afterHost = scheme < 0 ? QString() : text.mid(scheme + 3);
    const auto slash = afterHost.indexOf(u'/');
    const QString path = slash < 0 ? QString() : afterHost.mid(slash + 1);
    if (path.startsWith(u"wificfg")) {
        context->send(Command::OpenPlayerPage{QStringLiteral("WiFi"), u'/' + path, player});
        return std::nullopt;
    }
    if (!context->hooks.openInBrowser)
        return std::nullopt;
    // A web link goes to the browser as written; a page on the player as the link made for it.
    return context->hooks.openInBrowser(context, webLink ? link : url->toString(QUrl::FullyEncoded));
}

// Why the player's own rule for a text setting (its pattern) refuses `text`, as the toast says
// it; none when the text passes or the setting has no rule this program can read.
std::optional<QString> typedTextRefusal(const bluos::Setting &setting, const QString &text)
{
    if (!setting.pattern || setting.pattern->isEmpty())
        return std::nullopt;
    const QRegularExpression rule(*setting.pattern);
    if (!rule.isValid() || rule.match(text).hasMatch())
        return std::nullopt;
    const QString why = setting.patternError && !setting.patternError->isEmpty()
        ? *setting.patternError
        : QStringLiteral("the player does not take that text");
    return QStringLiteral("%1: %2").arg(setting.displayName.value_or(setting.id), why);
}

// Changing a row of the settings page: the value to write, by the kind of input.
void changeSettingRow(const AppContextPtr &context, quint64 row, const SettingInput &input)
{
    // Both pointers lead into the page shown. The player, the level's title and the setting are
    // copied out of it, and the copies are what the write works with.
    const auto *settings = chosenPlayersPage<PageKind::Settings>(*context);
    const PageKind::SettingsSubPage *top = topSubPage(context->state);
    if (!settings || !top)
        return;
    const PlayerAddress player = settings->player;
    const std::optional<QString> levelKey = top->title;
    const auto client = playerClient(*context, player);
    const auto setting = settingAtRow(top->document.nodes, row);
    // A setting whose dependency on another one is not met cannot be changed, the same rule
    // pressTargetAtRow applies to presses.
    if (!client || !setting || !bluos::dependencyMet(top->document.nodes, *setting))
        return;
    std::optional<QString> value;
    if (input.as<SettingInput::Pressed>()) {
        // A flip counts from what the switch shows: the value a write still under way asked for.
        bluos::Setting flipped = *setting;
        // If the switch is off and a write to turn it on is still under way, the flip starts from
        // on and asks for off. Counting from the stored value would ask for on a second time.
        const PlayerUnderWay *underWay = underWayOf(*context, player);
        if (const auto intended = underWay ? underWay->intended(UnderWayTarget::Setting{setting->id}) : std::nullopt)
            flipped.value = intended->value;
        value = bluos::toggledSettingValue(flipped);
    } else if (const auto *chosen = input.as<SettingInput::Chosen>()) {
        // An index past the options leaves the value empty, and so does a double slider without a
        // range. The check after this chain then ends the change without a request.
        if (chosen->index < quint64(setting->options.size()))
            value = setting->options.at(qsizetype(chosen->index)).value;
    } else if (const auto *slid = input.as<SettingInput::Slid>()) {
        value = sliderValue(slid->value, setting->range);
    } else if (const auto *both = input.as<SettingInput::SlidRange>()) {
        if (setting->range)
            value = sliderRangeValue(both->low, both->high, *setting->range);
    } else if (const auto *typed = input.as<SettingInput::Typed>()) {
        if (const std::optional<QString> refusal = typedTextRefusal(*setting, typed->text)) {
            // The text stays in its row for the user to mend; the player is not asked.
            context->toast(*refusal);
            return;
        }
        value = typed->text;
    }
    if (!value)
        return;
    // The intended value is handed over with the request, which is what a further press reads back
    // through intended(). The local variable named settings does not hide the namespace, as a name
    // before the double colon is looked up among namespaces and types.
    if (AskedCommand asked =
            askFor(context, player, UnderWayTarget::Setting{setting->id}, UnderWayIntent::Value{*value}))
        settings::changeSetting(context, asked.take(), *client, *setting, *value, player, levelKey,
                                !input.as<SettingInput::Typed>());
}

void renamePreset(const AppContextPtr &context, const PageKind::PresetEditor &editor, const QString &text)
{
    const auto client = playerClient(*context, editor.player);
    if (!client)
        return;
    // The editor is part of the page that setPage replaces on the next line, so its fields are
    // copied first; reading it afterwards would touch a destroyed page.
    PresetEdit preset{editor.player, editor.number, editor.name, editor.plays, editor.image};
    context->state.setPage(PageKind::Browse{});
    context->showPage();
    setPreset(context, *client, std::move(preset), text.trimmed());
}
} // namespace

// Returns a copy, so the result stays valid when the page changes. None for a row past the end and
// for a row that is an empty group.
std::optional<bluos::Setting> settingAtRow(const std::vector<bluos::SettingsNode> &nodes, quint64 row)
{
    const bluos::SettingsNode *node = nodeAtRow(nodes, row);
    if (!node || !node->setting())
        return std::nullopt;
    return *node->setting();
}

// Turns a row into what a press on it means, without sending anything. A group opens its own
// level. A setting is first checked for its dependency, then for a linked page, and last by its
// class, so a switch that has a linked page opens that page and is not flipped. None means that
// the press does nothing.
std::optional<SettingTarget> pressTargetAtRow(const bluos::Settings &level, quint64 row)
{
    const bluos::SettingsNode *node = nodeAtRow(level.nodes, row);
    if (!node)
        return std::nullopt;
    if (const bluos::SettingsGroup *group = node->group())
        return SettingTarget{SettingTarget::OpenGroup{group->id}};
    // Dereferenced without a test, since a node that is not a group is taken to be a setting.
    const bluos::Setting &setting = *node->setting();
    if (!bluos::dependencyMet(level.nodes, setting))
        return std::nullopt;
    // The page a setting links to is its web view; its url is where its value is written.
    if (setting.webviewUrl)
        return SettingTarget{SettingTarget::OpenLink{*setting.webviewUrl}};
    switch (setting.settingClass) {
    case bluos::SettingClass::Boolean:
        if (const auto value = bluos::toggledSettingValue(setting))
            return SettingTarget{SettingTarget::Write{*value, setting}};
        return std::nullopt;
    case bluos::SettingClass::Button:
        // A button sends the value it was given, or an empty text when it has none, so it is still
        // pressed.
        return SettingTarget{SettingTarget::Write{setting.value.value_or(QString()), setting}};
    case bluos::SettingClass::Alarms:
        return SettingTarget{SettingTarget::OpenAlarms{}};
    case bluos::SettingClass::Sleep:
        return SettingTarget{SettingTarget::SleepTimer{}};
    default:
        return std::nullopt;
    }
}

// The float is snapped first and written second. With a minimum of 0, a maximum of 10 and a step
// of 0.25, 3.3 becomes 3.25 and is written "3.25".
QString sliderValue(float value, const std::optional<bluos::SettingRange> &range)
{
    return sliderText(snappedToRange(value, range), range);
}

QString sliderRangeValue(float low, float high, const bluos::SettingRange &range)
{
    double from = snappedToRange(low, range);
    double to = snappedToRange(high, range);
    // The handles may have been dragged past each other, and the rest of the method relies on the
    // lower one coming first.
    if (from > to)
        std::swap(from, to);
    // The handles keep the least distance the player asks for, inside the range where it fits.
    if (range.minRange && *range.minRange > 0 && to - from < double(*range.minRange)) {
        // The upper handle moves first, and the lower one gives way only at the end of the range.
        // With a range of 0 to 100 and a least distance of 10, 95 and 97 first become 95 and 105,
        // then 90 and 100, written "90,100". If the distance is larger than the range, the lower
        // handle stops at the minimum.
        to = from + double(*range.minRange);
        if (range.max >= range.min && to > double(range.max)) {
            to = double(range.max);
            from = std::max(double(range.min), to - double(*range.minRange));
        }
    }
    return sliderText(from, range) + u',' + sliderText(to, range);
}

// Reads the row against the report itself, so a press counts for what the list holds now. A row
// past the services means nothing, whereas a row past the shares opens the player's own shares
// page. A press on a share asks for its removal, provided the page gave an action for it.
ReportAction reportActionAt(const PageKind::Report &report, quint64 row)
{
    if (const auto *services = std::get_if<PageKind::Report::MusicServices>(&report.report)) {
        if (row >= quint64(services->services.size()))
            return {};
        const bluos::ServiceEntry &entry = services->services.at(qsizetype(row));
        return ReportAction{ReportAction::OpenPage{entry.name, entry.href}};
    }
    const auto &shares = std::get<PageKind::Report::NetworkShares>(report.report);
    if (row >= quint64(shares.shares.size()))
        return ReportAction{
            ReportAction::OpenPage{QStringLiteral("Network shares"), QStringLiteral("/sharecfg?noheader=1")}};
    if (!shares.removalAction)
        return {};
    return ReportAction{ReportAction::PostRemoval{*shares.removalAction, shares.shares.at(qsizetype(row)).name}};
}

// Has two modes. With refill it replaces the content of the form already open, which must match
// both player and identity. Without it, it opens a new form over a settings, report, form or
// alarms page of the same player and gives it a fresh identity. The result says whether anything
// was shown and under which identity, which later calls must pass back.
std::pair<bool, quint64> showPlayerForm(AppContext &context, const PlayerAddress &player, bool refill, quint64 identity,
                                        const QString &title, const bluos::WebForm &form,
                                        const std::optional<QString> &note)
{
    AppState &state = context.state;
    QMap<QString, QString> values = startingValues(form);
    auto *shown = state.page.as<PageKind::PlayerForm>();
    if (refill) {
        if (!shown || shown->player != player || shown->identity != identity)
            return {false, identity};
        shown->title = title;
        shown->form = form;
        shown->note = note;
        shown->values = std::move(values);
    } else {
        const bool over = state.page.is<PageKind::Settings>() || state.page.is<PageKind::Report>() || shown
            || state.page.is<PageKind::Alarms>();
        if (!over || state.page.owner() != player)
            return {false, identity};
        // A form opened over another form takes over that form's return page, so leaving the last
        // of several forms leads to the page below the first. Over the alarms nothing is kept, and
        // closing the form then leads to the browse page. The page is moved out of the state, so
        // setPage has to follow before the state is read again.
        std::shared_ptr<PageKind> returnPage;
        if (shown)
            returnPage = shown->returnPage;
        else if (!state.page.is<PageKind::Alarms>())
            returnPage = std::make_shared<PageKind>(std::move(state.page));
        // The new number makes tasks still running for an earlier form fail their identity check.
        identity = ++context.playerFormSerial;
        state.setPage(
            PageKind::PlayerForm{player, identity, title, note, form, std::move(values), std::move(returnPage)});
    }
    ++context.settingsEditSerial;
    context.showPage();
    return {true, identity};
}

// Puts back the page the form was opened over, or the browse page if none was kept. It does not
// publish the change, so callers show the page themselves. False means that the form is no longer
// the one shown and that nothing was changed.
bool closePlayerForm(AppContext &context, const PlayerAddress &player, quint64 identity)
{
    AppState &state = context.state;
    const auto *form = state.page.as<PageKind::PlayerForm>();
    if (!form || form->player != player || form->identity != identity)
        return false;
    // This copy of the pointer keeps the page alive while setPage destroys the form that held it.
    // The serial below is read before setPage for the same reason: afterwards it would be that of
    // the page put back.
    const std::shared_ptr<PageKind> before = form->returnPage;
    const quint64 formSerial = state.pageSerial;
    state.setPage(before ? std::move(*before) : PageKind(PageKind::Browse{}));
    // The marker was kept for the form's page; it goes on to hold for the page put back.
    if (before && state.browseReturn.armed && state.browseReturn.pageSerial == formSerial)
        state.browseReturn.pageSerial = state.pageSerial;
    return true;
}

// Shows the old page at once and then asks for it to be read again, as sending the form may have
// changed what it lists. Settings are reloaded at their innermost level and a report by its kind;
// other pages are just shown.
void returnFromPlayerForm(AppContext &context, const PlayerAddress &player, quint64 identity)
{
    if (!closePlayerForm(context, player, identity))
        return;
    const AppState &state = context.state;
    context.showPage();
    if (const auto *settings = state.page.as<PageKind::Settings>();
        settings && settings->player == player && !settings->subPages.empty()) {
        context.send(Command::OpenSettings{settings->subPages.back().title, SettingsOpen::Reload{player}});
    } else if (const auto *report = state.page.as<PageKind::Report>(); report && report->player == player) {
        if (std::holds_alternative<PageKind::Report::MusicServices>(report->report))
            context.send(Command::OpenServicesPage{player, true});
        else
            context.send(Command::OpenSharesPage{player, true});
    }
}

void openSettings(const AppContextPtr &context, const std::optional<QString> &key, const SettingsOpen &open)
{
    // A chosen player is needed even when the command names another one, since its epoch goes
    // along with the read. A group or reload carries its own address, so it stays with the player
    // whose page asked for it.
    if (const auto chosen = selectedPlayer(*context)) {
        PlayerAddress target = chosen->address;
        if (const auto *group = open.as<SettingsOpen::Group>())
            target = group->address;
        else if (const auto *reload = open.as<SettingsOpen::Reload>())
            target = reload->address;
        if (const auto client = playerClient(*context, target)) {
            settings::readSettings(context, *client, key, open, chosen->epoch, target);
            return;
        }
    }
    // Nothing will be reloaded: the page shown stays what the window may edit.
    if (open.as<SettingsOpen::Reload>())
        context->settingsOpenSerial->store(context->settingsEditSerial);
}

void openHelp(const AppContextPtr &context)
{
    context->state.setPage(PageKind::Help{});
    context->showPage();
}

void checkForUpgrade(const AppContextPtr &context, quint64 row)
{
    if (row == 9100) {
        // This row has a meaning on the details page alone, and only when that page knows its
        // player.
        if (const auto *details = context->state.page.as<PageKind::Details>(); details && details->player)
            context->send(Command::ConfirmFirmwareUpdate{*details->player});
        return;
    }
    if (row > 2)
        return;
    // The help item is run even without a chosen player; it then gets no client, no address and an
    // epoch of 0.
    const auto chosen = selectedPlayer(*context);
    const auto client = chosen ? playerClient(*context, chosen->address) : std::nullopt;
    firmware::runHelpItem(context, client, row, chosen ? std::optional(chosen->address) : std::nullopt,
                          chosen ? chosen->epoch : 0);
}

// Sorts a press by the page shown when it arrives. Most pages pass it on as a command of their
// own, while a settings row is resolved here through pressTargetAtRow. A launch is returned in one
// case, a settings link that goes to the browser; the other paths return none. A press on a page
// belonging to another player than the chosen one is ignored.
std::optional<QCoro::Task<void>> pressSettingRow(const AppContextPtr &context, quint64 row)
{
    const PageKind &page = context->state.page;
    if (anotherPlayersPage(*context))
        return std::nullopt;
    if (page.is<PageKind::Alarms>()) {
        if (auto command = alarmRowCommand(context->state, row, std::nullopt))
            context->send(std::move(*command));
    } else if (page.is<PageKind::Help>() || page.is<PageKind::Details>()) {
        context->send(Command::CheckForUpgrade{row});
    } else if (page.is<PageKind::Report>()) {
        context->send(Command::SubmitSharesForm{row});
    } else if (page.is<PageKind::PlayerForm>()) {
        context->send(Command::SubmitForm{row});
    } else if (page.is<PageKind::PlaylistPicker>()) {
        context->send(Command::ChoosePlaylist{row});
    } else if (const PageKind::SettingsSubPage *top = topSubPage(context->state)) {
        const PlayerAddress player = page.as<PageKind::Settings>()->player;
        const std::optional<SettingTarget> target = pressTargetAtRow(top->document, row);
        // No target and no client end the press in the same way, so the code below can use both
        // without further tests.
        const auto client = target ? playerClient(*context, player) : std::nullopt;
        if (!client)
            return std::nullopt;
        if (const auto *group = std::get_if<SettingTarget::OpenGroup>(&target->value)) {
            context->send(Command::OpenSettings{group->key, SettingsOpen::Group{player}});
        } else if (const auto *link = std::get_if<SettingTarget::OpenLink>(&target->value)) {
            return openSettingsLink(context, player, link->link);
        } else if (const auto *write = std::get_if<SettingTarget::Write>(&target->value)) {
            // A switch pressed as a row flips as the switch itself does; a button pressed while
            // its press is still under way is not pressed again.
            if (write->setting.settingClass == bluos::SettingClass::Boolean)
                changeSettingRow(context, row, SettingInput::Pressed{});
            else if (AskedCommand asked = askFor(context, player, UnderWayTarget::SettingPress{write->setting.id}))
                settings::writeSettingJson(context, asked.take(), *client, write->value, write->setting, top->title,
                                           player);
        } else if (std::holds_alternative<SettingTarget::OpenAlarms>(target->value)) {
            context->send(Command::OpenAlarms{player});
        } else {
            context->send(Command::Transport{player, TransportCommand::Sleep{}});
        }
    }
    return std::nullopt;
}

// Takes a change of a row's value, where pressSettingRow takes a plain press. The preset editor
// and the playlist picker accept typed text alone, and pages not named here ignore the change.
void changeSetting(const AppContextPtr &context, quint64 row, const SettingInput &input)
{
    AppState &state = context->state;
    if (anotherPlayersPage(*context))
        return;
    if (const auto *editor = state.page.as<PageKind::PresetEditor>()) {
        if (const auto *typed = input.as<SettingInput::Typed>())
            renamePreset(context, *editor, typed->text);
    } else if (state.page.is<PageKind::Alarms>()) {
        if (auto command = alarmRowCommand(state, row, input))
            context->send(std::move(*command));
    } else if (state.page.is<PageKind::PlaylistPicker>()) {
        if (const auto *typed = input.as<SettingInput::Typed>())
            context->send(Command::AddToNewPlaylist{typed->text});
    } else if (state.page.is<PageKind::PlayerForm>()) {
        context->send(Command::ChangeFormField{row, input});
    } else if (state.page.is<PageKind::Settings>()) {
        changeSettingRow(context, row, input);
    }
}

// Keeps unfinished text in the state without sending or publishing it. It is stored under the
// setting's id and not its row, so it stays with its setting if the rows shift.
void editSettingText(const AppContextPtr &context, quint64 row, const QString &text)
{
    AppState &state = context->state;
    const PageKind::SettingsSubPage *top = topSubPage(state);
    const auto setting = top ? settingAtRow(top->document.nodes, row) : std::nullopt;
    if (!setting)
        return;
    const PlayerAddress player = state.page.as<PageKind::Settings>()->player;
    // Typed texts belong to one sub-page of one player; typing on another starts afresh.
    if (state.typedSettings.player != player || state.typedSettings.subPageTitle != top->title)
        state.typedSettings = TypedSettings{player, top->title, {}};
    state.typedSettings.texts.insert(setting->id, text);
}

// Drops the text typed on a settings row, or ends the naming of a new playlist. The page is
// published again only if there was something to drop, so cancelling twice has no further effect.
void cancelRowEdit(const AppContextPtr &context, quint64 row)
{
    AppState &state = context->state;
    bool changed = false;
    if (const PageKind::SettingsSubPage *top = topSubPage(state)) {
        if (const auto setting = settingAtRow(top->document.nodes, row))
            changed = state.typedSettings.texts.remove(setting->id) > 0;
    } else if (auto *picker = state.page.as<PageKind::PlaylistPicker>()) {
        changed = std::exchange(picker->naming, false);
    }
    if (!changed)
        return;
    ++context->settingsEditSerial;
    context->showPage();
}

void openServicesPage(const AppContextPtr &context, const PlayerAddress &player, bool reload)
{
    // Both report pages open for the chosen player only while the choice stands.
    if (const auto client = playerClient(*context, player))
        settings::openServicesPage(context, chosenEpoch(*context, player), *client, reload, player);
}

// The client is looked up before anything starts, so a player that has none gets no read and no
// notice.
void openSharesPage(const AppContextPtr &context, const PlayerAddress &player, bool reload)
{
    if (const auto client = playerClient(*context, player))
        settings::openSharesPage(context, chosenEpoch(*context, player), *client, reload, player);
}

void submitSharesForm(const AppContextPtr &context, quint64 row)
{
    const PageKind &page = context->state.page;
    const bool hasPlayer = page.is<PageKind::Settings>() || page.is<PageKind::Report>()
        || page.is<PageKind::PlayerForm>() || page.is<PageKind::Alarms>();
    // Without a report on the page the action stays Nothing, and neither branch at the end
    // applies.
    const std::optional<PlayerAddress> player = hasPlayer ? page.owner() : std::nullopt;
    if (!player || anotherPlayersPage(*context))
        return;
    const auto *report = page.as<PageKind::Report>();
    ReportAction action = report ? reportActionAt(*report, row) : ReportAction{};
    const auto client = playerClient(*context, *player);
    if (!client)
        return;
    if (const auto *open = std::get_if<ReportAction::OpenPage>(&action.value)) {
        // The turn is taken now, at the press, and waited for in the task. The press thereby keeps
        // its place behind changes already asked for, such as a removal still running.
        settings::openReportPage(context, playerLane(*context, *player).takeTurn(), *open, *player);
    } else if (const auto *removal = std::get_if<ReportAction::PostRemoval>(&action.value)) {
        // The share's text is part of the target, so removals of two different shares count as two
        // commands.
        if (AskedCommand asked = askFor(context, *player, UnderWayTarget::ShareRemoval{removal->share}))
            settings::removeShare(context, asked.take(), *removal, *client, *player);
    }
}

void openPlayerPage(const AppContextPtr &context, const QString &title, const QString &path,
                    const PlayerAddress &player)
{
    const auto client = playerClient(*context, player);
    if (!client)
        return;
    // An empty form with a note goes up before the read starts, so the user sees the press take
    // effect. The 0 is a placeholder: opening gives the form its real identity, and the task needs
    // that to fill the same page later.
    const auto [shown, identity] =
        showPlayerForm(*context, player, false, 0, title, bluos::WebForm{}, QStringLiteral("Reading the page…"));
    if (shown)
        settings::openPlayerPage(context, *client, path, player, identity, title);
}

void changeFormField(const AppContextPtr &context, quint64 row, const SettingInput &input)
{
    auto *form = context->state.page.as<PageKind::PlayerForm>();
    if (!form)
        return;
    // Rows run note, fields, buttons. With a note, three fields and two buttons, row 0 is the
    // note, rows 1 to 3 are fields and rows 4 and 5 are buttons.
    const qsizetype skip = formNoteRows(*form);
    // The lower bound is tested first because the subtraction is unsigned: row 0 less 1 would wrap
    // to a huge number.
    if (row < quint64(skip) || row - skip >= quint64(form->form.fields.size()))
        return;
    const bluos::FormField &field = form->form.fields.at(qsizetype(row - skip));
    QString value;
    if (input.as<SettingInput::Pressed>()) {
        value = form->values.value(field.name).isEmpty() ? QStringLiteral("on") : QString();
    } else if (const auto *chosen = input.as<SettingInput::Chosen>()) {
        if (chosen->index >= quint64(field.options.size()))
            return;
        value = field.options.at(qsizetype(chosen->index)).value;
    } else if (const auto *typed = input.as<SettingInput::Typed>()) {
        value = typed->text;
    } else {
        return; // a slider means nothing on a form
    }
    // Values are kept by field name, so fields that share a name also share one value.
    form->values.insert(field.name, value);
    // A typed value is already on the row; republishing would only fight the typing.
    if (!input.as<SettingInput::Typed>())
        context->showPage();
}

void submitForm(const AppContextPtr &context, quint64 row)
{
    const auto *form = chosenPlayersPage<PageKind::PlayerForm>(*context);
    if (!form)
        return;
    // The first button's row. With a note and three fields it is 4, so row 5 is the button at
    // index 1; rows before the first button submit nothing.
    const quint64 first = quint64(formNoteRows(*form) + form->form.fields.size());
    if (row < first || row - first >= quint64(form->form.buttons.size()))
        return;
    const bluos::SubmitButton &button = form->form.buttons.at(qsizetype(row - first));
    // The form and its values are copied at the press. What is sent after the wait for the lane is
    // what the user saw then, even if the page has changed since.
    FormSubmission submission{form->title,  form->form,     form->values, button.name,
                              button.value, form->identity, form->player};
    const auto client = playerClient(*context, form->player);
    if (!client)
        return;
    // Identity, button name and button value together name the command, so the same button on a
    // form opened later is a different one.
    if (AskedCommand asked =
            askFor(context, form->player, UnderWayTarget::Form{form->identity, button.name, button.value}))
        settings::submitForm(context, asked.take(), *client, std::move(submission));
}

} // namespace corvale
