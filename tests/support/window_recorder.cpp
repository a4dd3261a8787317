/*
 * Keeps one AppWindow and one WindowRecorder for each QML engine, so every test file works on a
 * window and a call log of its own. RecorderSetup makes both as children of the engine, connects
 * the window's callbacks to the recorder and enters the recorder in a table, where the singleton
 * factory finds it by engine. From then on QML pushes rows into the window's models through fill()
 * and the methods around it, and callbacks come back through record() into the list that callsOf()
 * searches. reset() brings window and log back to their start between tests.
 */
#include "support/window_recorder.h"

#include "corvale/window/rows.h"
#include "support/row_maps.h"
#include "ui/ui_setup.h"

#include <QHash>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QStringList>

namespace corvale::test {

namespace {

// Registration happens once for the program while engines come and go, so the singleton factory
// needs this table to tell which recorder belongs to the engine asking. It owns nothing: the
// engine is the recorder's parent.
QHash<QQmlEngine *, WindowRecorder *> recorders;

// A text list from strings, or from objects with a `text` role.
QList<TextRow> textRowsFrom(const QVariantList &rows)
{
    QList<TextRow> texts;
    // The type held by each entry decides, so one list may mix both forms: "A" and {text: "A"}
    // give the same row.
    for (const QVariant &row : rows)
        texts.append(row.metaType().id() == QMetaType::QString ? TextRow{row.toString()}
                                                               : rowFromMap<TextRow>(row.toMap()));
    return texts;
}

// A list of flags from booleans, or from objects with an `on` role.
QList<FlagRow> flagRowsFrom(const QVariantList &rows)
{
    QList<FlagRow> flags;
    // Only a real boolean takes the short form. A number such as 1 is no map either, so it gives a
    // row with its default values.
    for (const QVariant &row : rows)
        flags.append(row.metaType().id() == QMetaType::Bool ? FlagRow{row.toBool()} : rowFromMap<FlagRow>(row.toMap()));
    return flags;
}

} // namespace

// The window is borrowed and must outlive the recorder's use of it. Callbacks don't arrive until
// setCallbacks() is called on the window, which qmlEngineAvailable() does.
WindowRecorder::WindowRecorder(AppWindow *window, QString grabDir, QObject *parent)
    : QuickTestSupport(std::move(grabDir), parent), m_window(window)
{}

void WindowRecorder::record(const char *name, const QVariantList &arguments)
{
    // callsOf() and the QML tests read these two keys, so they must change together.
    m_calls.append(QVariantMap{{"name", QString::fromLatin1(name)}, {"arguments", arguments}});
    Q_EMIT callsChanged();
}

void WindowRecorder::clearCalls()
{
    m_calls.clear();
    Q_EMIT callsChanged();
}

// Each argument list is appended as one element, not spliced in: calls with (1) and (2, 3) give
// [[1], [2, 3]]. A name never called gives an empty list.
QVariantList WindowRecorder::callsOf(const QString &name) const
{
    QVariantList found;
    for (const QVariant &call : m_calls) {
        const QVariantMap map = call.toMap();
        if (map.value(QStringLiteral("name")).toString() == name)
            found.append(map.value(QStringLiteral("arguments")));
    }
    return found;
}

void WindowRecorder::reset()
{
    // A newly made window supplies the start values, so defaults needn't be repeated here and a
    // new writable property is covered without a change.
    AppWindow fresh;
    const QMetaObject *meta = m_window->metaObject();
    // Starting at propertyOffset() leaves out inherited properties such as objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // Models are read-only properties holding a ListModelBase pointer, so they are emptied in
        // place. Other read-only properties are left alone, as they have no setter to go through.
        if (p.isWritable())
            p.write(m_window, p.read(&fresh));
        else if (p.read(m_window).value<ListModelBase *>())
            clearModel(p.name());
    }
    // Comes after the loop, when the selection is back at its start value and the player rows are
    // gone, so the chosen player follows from both. The log is cleared last to drop any callback
    // that the steps above set off.
    m_window->setChosenRow(m_window->selectedPlayer());
    clearCalls();
}

void WindowRecorder::setPlayers(int count, bool fresh, bool playing)
{
    QList<PlayerItem> rows;
    for (int i = 1; i <= count; ++i) {
        PlayerItem row;
        row.address = QStringLiteral("127.0.0.%1:11000").arg(i);
        row.name = QStringLiteral("Player %1").arg(i);
        row.title = QStringLiteral("Song %1").arg(i);
        row.artist = QStringLiteral("Artist %1").arg(i);
        row.volume = 20 + i;
        row.freshStatus = fresh;
        row.playing = playing;
        rows.append(row);
    }
    showPlayers(rows);
}

void WindowRecorder::showPlayers(const QList<PlayerItem> &rows)
{
    // The rows go in first: choosing the same row again is what makes the chosen player take its
    // card from the new list.
    m_window->playerRows().replace(rows);
    m_window->setChosenRow(m_window->selectedPlayer());
}

void WindowRecorder::setRows(const QString &model, int count)
{
    // These two get plain strings, the other models objects with a title. Rows without a title
    // role still come out in the right number, with default values, because rowFromMap() ignores
    // keys it doesn't know.
    const bool texts = model == QLatin1String("recentSearches") || model == QLatin1String("jumpLetters");
    QVariantList rows;
    for (int i = 1; i <= count; ++i) {
        const QString text = QStringLiteral("Row %1").arg(i);
        rows.append(texts ? QVariant(text) : QVariant(QVariantMap{{QStringLiteral("title"), text}}));
    }
    fill(model, rows);
}

void WindowRecorder::fill(const QString &model, const QVariantList &rows)
{
    // Each branch replaces the whole model, so an empty list empties it. Players go through
    // showPlayers() to keep the chosen player in step. An unknown name changes nothing, but its
    // warning is recorded and so fails the test case.
    if (model == QLatin1String("browseRows"))
        m_window->browseRows().replace(rowsFromList<BrowseItem>(rows));
    else if (model == QLatin1String("serviceRows"))
        m_window->serviceRows().replace(rowsFromList<ServiceRow>(rows));
    else if (model == QLatin1String("navRows"))
        m_window->navRows().replace(rowsFromList<NavItem>(rows));
    else if (model == QLatin1String("infoButtons"))
        m_window->infoButtons().replace(rowsFromList<ActionItem>(rows));
    else if (model == QLatin1String("jumpLetters"))
        m_window->jumpLetters().replace(textRowsFrom(rows));
    else if (model == QLatin1String("recentSearches"))
        m_window->recentSearches().replace(textRowsFrom(rows));
    else if (model == QLatin1String("menuRows"))
        m_window->menuRows().replace(rowsFromList<ActionItem>(rows));
    else if (model == QLatin1String("askingChoices"))
        m_window->askingChoices().replace(rowsFromList<AskChoice>(rows));
    else if (model == QLatin1String("queueRows"))
        m_window->queueRows().replace(rowsFromList<QueueItem>(rows));
    else if (model == QLatin1String("queueActions"))
        m_window->queueActions().replace(rowsFromList<QueueAction>(rows));
    else if (model == QLatin1String("queueMoreActions"))
        m_window->queueMoreActions().replace(rowsFromList<QueueAction>(rows));
    else if (model == QLatin1String("settingRows"))
        m_window->settingRows().replace(rowsFromList<SettingItem>(rows));
    else if (model == QLatin1String("stationRows"))
        m_window->stationRows().replace(rowsFromList<StationItem>(rows));
    else if (model == QLatin1String("customiseRows"))
        m_window->customiseRows().replace(textRowsFrom(rows));
    else if (model == QLatin1String("alarmDays"))
        m_window->alarmDays().replace(flagRowsFrom(rows));
    else if (model == QLatin1String("dayInitials"))
        m_window->dayInitials().replace(textRowsFrom(rows));
    else if (model == QLatin1String("dayNames"))
        m_window->dayNames().replace(textRowsFrom(rows));
    else if (model == QLatin1String("playerRows"))
        showPlayers(rowsFromList<PlayerItem>(rows));
    else if (model == QLatin1String("nowPlayingRows"))
        m_window->nowPlayingRows().replace(rowsFromList<NowPlayingRow>(rows));
    else
        qWarning("no model %s to fill", qPrintable(model));
}

void WindowRecorder::answerSettings(const QVariantList &rows)
{
    m_window->settingRows().replace(rowsFromList<SettingItem>(rows));
    // Must follow replace(), so that the views are told to hold to the new rows. Filling
    // settingRows through fill() leaves this step out.
    m_window->settingRows().restate();
}

// reset() passes the property names of the window's models, so a new model property needs a branch
// here or every reset logs a warning. playerRows is emptied directly, as reset() chooses the row
// afterwards.
void WindowRecorder::clearModel(const char *name)
{
    // As a QByteArray the name is compared by its characters; comparing the bare pointers would
    // compare addresses.
    const QByteArray n(name);
    if (n == "navRows")
        m_window->navRows().replace({});
    else if (n == "browseRows")
        m_window->browseRows().replace({});
    else if (n == "jumpLetters")
        m_window->jumpLetters().replace({});
    else if (n == "infoButtons")
        m_window->infoButtons().replace({});
    else if (n == "recentSearches")
        m_window->recentSearches().replace({});
    else if (n == "serviceRows")
        m_window->serviceRows().replace({});
    else if (n == "nowPlayingRows")
        m_window->nowPlayingRows().replace({});
    else if (n == "playerRows")
        m_window->playerRows().replace({});
    else if (n == "playerExtraRows")
        m_window->playerExtraRows().replace({});
    else if (n == "queueRows")
        m_window->queueRows().replace({});
    else if (n == "queueActions")
        m_window->queueActions().replace({});
    else if (n == "queueMoreActions")
        m_window->queueMoreActions().replace({});
    else if (n == "menuRows")
        m_window->menuRows().replace({});
    else if (n == "askingChoices")
        m_window->askingChoices().replace({});
    else if (n == "settingRows")
        m_window->settingRows().replace({});
    else if (n == "stationRows")
        m_window->stationRows().replace({});
    else if (n == "customiseRows")
        m_window->customiseRows().replace({});
    else if (n == "alarmDays")
        m_window->alarmDays().replace({});
    else if (n == "dayNames")
        m_window->dayNames().replace({});
    else if (n == "dayInitials")
        m_window->dayInitials().replace({});
    else
        qWarning("no model %s to clear", name);
}

void RecorderSetup::applicationAvailable()
{
    qmlRegisterSingletonType<WindowRecorder>("CorvaleTest", 1, 0, "Recorder", [](QQmlEngine *engine, QJSEngine *) {
        WindowRecorder *recorder = recorders.value(engine);
        // The engine would otherwise take ownership of what a singleton factory returns, though
        // the recorder is already its child.
        QJSEngine::setObjectOwnership(recorder, QJSEngine::CppOwnership);
        return recorder;
    });
}

void RecorderSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    auto *window = new AppWindow(engine);
    auto *recorder = new WindowRecorder(window, m_grabDir, engine);
    // What the engine logs while it makes the test file's objects; the test case puts the
    // recorder in front again once the test log has taken over.
    recorder->watchWarnings();
    // Recorder and table entry have to be in place before the engine loads the test file, whose
    // first use of Recorder runs the factory.
    window->setCallbacks(recorder);
    recorders.insert(engine, recorder);
    // The recorder dies with its engine, so the entry has to go too or it would be left pointing
    // at a deleted object.
    QObject::connect(engine, &QObject::destroyed, engine, [engine] { recorders.remove(engine); });
    ui::prepareEngine(*engine, window);
}

void RecorderSetup::cleanupTestCase()
{
    QuickTestSupport::exitOnLeftWarnings();
}

} // namespace corvale::test
