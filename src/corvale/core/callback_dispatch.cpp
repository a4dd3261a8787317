/*
 * Turns a window callback, given as a name and a list of QVariants, into a call of the matching
 * Callbacks method. One static table maps each name to a handler that is built from the method's
 * pointer, so the expected number and types of arguments come from the signature itself. A call
 * looks its name up, then the handler checks the count, converts the arguments and calls the
 * method. An unknown name or a wrong count ends in a logged warning and no call.
 */
#include "corvale/core/callback_dispatch.h"

#include "log/log.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <functional>
#include <type_traits>
#include <utility>

namespace corvale {

namespace {

constexpr const char *target = "corvale_gui";

// The conversion is picked at compile time from the parameter's type. A QVariant that cannot be
// converted gives an empty string, 0 or false, and the method is still called with that value.
template <typename T>
T argument(const QVariant &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, int>)
        return value.toInt();
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else {
        // The condition depends on T, so it is checked only for types that reach this branch:
        // putting a method with, say, a qint64 parameter into the table stops the build until that
        // type gets a branch of its own.
        static_assert(std::is_same_v<T, double>, "a callback parameter of an unexpected type");
        return value.toDouble();
    }
}

// Calls a handler with the arguments; false when their number does not match.
using Handler = std::function<bool(Callbacks &, const QVariantList &)>;

// Parameters is deduced from the method pointer, so a changed signature in Callbacks changes the
// expected arguments with no edit here. An overloaded method name could not be deduced.
template <typename... Parameters>
Handler bind(void (Callbacks::*method)(Parameters...))
{
    return [method](Callbacks &callbacks, const QVariantList &arguments) {
        // Has to come before the unpacking, which indexes the list without a range check of its
        // own in release builds.
        if (arguments.size() != qsizetype(sizeof...(Parameters)))
            return false;
        // Pairs each position with its parameter type: for a method taking (int, const QString &)
        // this expands to argument<int>(arguments[0]), argument<QString>(arguments[1]). Without
        // remove_cvref_t, const QString & would match no branch of argument.
        [&]<size_t... At>(std::index_sequence<At...>) {
            (callbacks.*method)(argument<std::remove_cvref_t<Parameters>>(arguments[qsizetype(At)])...);
        }(std::index_sequence_for<Parameters...>{});
        return true;
    };
}

// Built on the first call and only read afterwards. Names match exactly, including case, and if a
// name were listed twice the later entry would win.
const QHash<QByteArray, Handler> &handlers()
{
    static const QHash<QByteArray, Handler> table = {
        {"lookForPlayers", bind(&Callbacks::lookForPlayers)},
        {"answerOffer", bind(&Callbacks::answerOffer)},
        {"answerUpdate", bind(&Callbacks::answerUpdate)},
        {"addPlayer", bind(&Callbacks::addPlayer)},
        {"forgetPlayer", bind(&Callbacks::forgetPlayer)},
        {"selectPlayer", bind(&Callbacks::selectPlayer)},
        {"ungroupPlayer", bind(&Callbacks::ungroupPlayer)},
        {"groupAll", bind(&Callbacks::groupAll)},
        {"pauseAll", bind(&Callbacks::pauseAll)},
        {"playPause", bind(&Callbacks::playPause)},
        {"nextTrack", bind(&Callbacks::nextTrack)},
        {"previousTrack", bind(&Callbacks::previousTrack)},
        {"seek", bind(&Callbacks::seek)},
        {"playQueueRow", bind(&Callbacks::playQueueRow)},
        {"setVolume", bind(&Callbacks::setVolume)},
        {"toggleShuffle", bind(&Callbacks::toggleShuffle)},
        {"toggleMute", bind(&Callbacks::toggleMute)},
        {"cycleRepeat", bind(&Callbacks::cycleRepeat)},
        {"refreshSources", bind(&Callbacks::refreshSources)},
        {"chooseService", bind(&Callbacks::chooseService)},
        {"browseRowMenu", bind(&Callbacks::browseRowMenu)},
        {"openNavItem", bind(&Callbacks::openNavItem)},
        {"search", bind(&Callbacks::search)},
        {"rememberSearch", bind(&Callbacks::rememberSearch)},
        {"clearRecentSearches", bind(&Callbacks::clearRecentSearches)},
        {"pressBrowseRow", bind(&Callbacks::pressBrowseRow)},
        {"pressInfoButton", bind(&Callbacks::pressInfoButton)},
        {"toggleNowPlaying", bind(&Callbacks::toggleNowPlaying)},
        {"loadMoreRows", bind(&Callbacks::loadMoreRows)},
        {"rowsVisible", bind(&Callbacks::rowsVisible)},
        {"jumpToLetter", bind(&Callbacks::jumpToLetter)},
        {"openSearch", bind(&Callbacks::openSearch)},
        {"jumpToListEnd", bind(&Callbacks::jumpToListEnd)},
        {"runNowPlayingAction", bind(&Callbacks::runNowPlayingAction)},
        {"nowPlayingMenu", bind(&Callbacks::nowPlayingMenu)},
        {"answerQuestion", bind(&Callbacks::answerQuestion)},
        {"chooseMenuItem", bind(&Callbacks::chooseMenuItem)},
        {"goBack", bind(&Callbacks::goBack)},
        {"openSettings", bind(&Callbacks::openSettings)},
        {"openHelp", bind(&Callbacks::openHelp)},
        {"pressSetting", bind(&Callbacks::pressSetting)},
        {"toggleSetting", bind(&Callbacks::toggleSetting)},
        {"chooseSettingOption", bind(&Callbacks::chooseSettingOption)},
        {"slideSetting", bind(&Callbacks::slideSetting)},
        {"enterSettingText", bind(&Callbacks::enterSettingText)},
        {"editSettingText", bind(&Callbacks::editSettingText)},
        {"cancelRowEdit", bind(&Callbacks::cancelRowEdit)},
        {"openStations", bind(&Callbacks::openStations)},
        {"editStations", bind(&Callbacks::editStations)},
        {"addStation", bind(&Callbacks::addStation)},
        {"playStation", bind(&Callbacks::playStation)},
        {"renameStation", bind(&Callbacks::renameStation)},
        {"saveStations", bind(&Callbacks::saveStations)},
        {"removeStation", bind(&Callbacks::removeStation)},
        {"moveStation", bind(&Callbacks::moveStation)},
        {"queueRowMenu", bind(&Callbacks::queueRowMenu)},
        {"chooseQueueMenuItem", bind(&Callbacks::chooseQueueMenuItem)},
        {"loadMoreQueue", bind(&Callbacks::loadMoreQueue)},
        {"moveQueueRow", bind(&Callbacks::moveQueueRow)},
        {"removeQueueRow", bind(&Callbacks::removeQueueRow)},
        {"saveQueue", bind(&Callbacks::saveQueue)},
        {"queueRowAction", bind(&Callbacks::queueRowAction)},
        {"setAlarmStart", bind(&Callbacks::setAlarmStart)},
        {"setAlarmStop", bind(&Callbacks::setAlarmStop)},
        {"toggleAlarmDay", bind(&Callbacks::toggleAlarmDay)},
        {"moveSection", bind(&Callbacks::moveSection)},
        {"saveOrder", bind(&Callbacks::saveOrder)},
    };
    return table;
}

} // namespace

// Handlers receive the Callbacks object as an argument instead of holding one, so every dispatcher
// can share the table while its calls go to its own sink.
CallbackDispatch::CallbackDispatch(Callbacks::Sink sink)
    : m_callbacks(std::move(sink))
{
}

// Tells only that the name is known; a call can still be refused for its number of arguments.
bool CallbackDispatch::handles(const char *name)
{
    return handlers().contains(QByteArray(name));
}

void CallbackDispatch::windowCallback(const char *name, const QVariantList &arguments)
{
    const auto handler = handlers().constFind(QByteArray(name));
    if (handler == handlers().cend()) {
        CLOG_WARN(target, QStringLiteral("no handler for the window callback %1").arg(QLatin1String(name)));
        return;
    }
    // False comes only from the count check, so no method has run at this point.
    if (!(*handler)(m_callbacks, arguments))
        CLOG_WARN(target, QStringLiteral("the window callback %1 came with a wrong number of arguments: %2")
                              .arg(QLatin1String(name))
                              .arg(arguments.size()));
}

} // namespace corvale
