// Runs the QML tests of the main window against the real AppWindow.qml, each test file with an
// interface object of its own whose callbacks a recorder keeps. Every warning fails the test that
// was running when it came (WindowTestCase.qml).
#include "corvale/window/app_window.h"
#include "support/callback_recorder.h"
#include "support/quick_test_support.h"
#include "ui/ui_setup.h"

#include <QHash>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>

#include <tuple>
#include <type_traits>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

namespace {

// A row built from a map of its roles, as a test file writes it; roles left out keep their
// defaults, and a name that is no role is reported (a warning fails the test).
template <typename Row>
Row rowFromMap(const QVariantMap &map)
{
    Row row;
    QStringList unknown = map.keys();
    std::apply(
        [&](const auto &...field) {
            const auto take = [&](const auto &f) {
                using Value = std::remove_cvref_t<decltype(row.*(f.member))>;
                const QString name = QString::fromLatin1(f.name);
                unknown.removeAll(name);
                if (map.contains(name))
                    row.*(f.member) = map.value(name).template value<Value>();
            };
            (take(field), ...);
        },
        Row::fields());
    for (const QString &name : unknown)
        qWarning("no role %s", qPrintable(name));
    return row;
}

} // namespace

// The test files' view of the program: records the callbacks, fills the models, and puts the
// interface back to its state at start between tests; keeps the warnings, reads what assistive
// tools see and takes pictures (QuickTestSupport).
class Recorder : public corvale::test::QuickTestSupport, public corvale::test::CallbackRecorder
{
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    explicit Recorder(corvale::AppWindow *window, QObject *parent)
        : QuickTestSupport(QStringLiteral(CORVALE_GRAB_DIR), parent), m_window(window)
    {
    }

    void record(const char *name, const QVariantList &arguments) override
    {
        m_calls.append(QVariantMap{{"name", QString::fromLatin1(name)}, {"arguments", arguments}});
        Q_EMIT callsChanged();
    }
    QVariantList calls() const { return m_calls; }

    Q_INVOKABLE void clearCalls()
    {
        m_calls.clear();
        Q_EMIT callsChanged();
    }

    // Every published property back to its value at start, every model empty.
    Q_INVOKABLE void reset()
    {
        corvale::AppWindow fresh;
        const QMetaObject *meta = m_window->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (p.isWritable())
                p.write(m_window, p.read(&fresh));
            else if (p.read(m_window).value<corvale::ListModelBase *>())
                clearModel(p.name());
        }
        clearCalls();
    }

    // `count` players; `fresh` makes them answer (the transport can drive them).
    Q_INVOKABLE void setPlayers(int count, bool fresh, bool playing)
    {
        QList<corvale::PlayerItem> rows;
        for (int i = 1; i <= count; ++i) {
            corvale::PlayerItem row;
            row.address = QStringLiteral("127.0.0.%1:11000").arg(i);
            row.name = QStringLiteral("Player %1").arg(i);
            row.title = QStringLiteral("Song %1").arg(i);
            row.artist = QStringLiteral("Artist %1").arg(i);
            row.volume = 20 + i;
            row.freshStatus = fresh;
            row.playing = playing;
            rows.append(row);
        }
        m_window->playerRows().replace(rows);
    }

    // Fills one of the other models with `count` simple rows.
    Q_INVOKABLE void setRows(const QString &model, int count)
    {
        QStringList texts;
        for (int i = 1; i <= count; ++i)
            texts.append(QStringLiteral("Row %1").arg(i));
        if (model == QLatin1String("serviceRows")) {
            QList<corvale::ServiceRow> rows;
            for (const QString &text : texts) {
                corvale::ServiceRow row;
                row.title = text;
                rows.append(row);
            }
            m_window->serviceRows().replace(rows);
        } else if (model == QLatin1String("browseRows")) {
            QList<corvale::BrowseItem> rows;
            for (const QString &text : texts) {
                corvale::BrowseItem row;
                row.title = text;
                rows.append(row);
            }
            m_window->browseRows().replace(rows);
        } else if (model == QLatin1String("navRows")) {
            QList<corvale::NavItem> rows;
            for (const QString &text : texts) {
                corvale::NavItem row;
                row.title = text;
                rows.append(row);
            }
            m_window->navRows().replace(rows);
        } else if (model == QLatin1String("recentSearches")) {
            m_window->recentSearches().replace(corvale::AppWindow::textRows(texts));
        } else if (model == QLatin1String("jumpLetters")) {
            m_window->jumpLetters().replace(corvale::AppWindow::textRows(texts));
        } else {
            qWarning("no model %s to fill", qPrintable(model));
        }
    }

    // Fills the navigation list with rows given as maps of their roles.
    Q_INVOKABLE void setNavRows(const QVariantList &rows)
    {
        QList<corvale::NavItem> out;
        for (const QVariant &row : rows)
            out.append(rowFromMap<corvale::NavItem>(row.toMap()));
        m_window->navRows().replace(out);
    }

    Q_INVOKABLE void toast(const QString &text) { m_window->showToast(text); }

    // The menu's entries: maps with `label`, `itemIndex` and an optional `icon`.
    Q_INVOKABLE void setMenuRows(const QVariantList &entries)
    {
        QList<corvale::ActionItem> rows;
        for (const QVariant &entry : entries) {
            const QVariantMap map = entry.toMap();
            corvale::ActionItem row;
            row.icon = map.value(QStringLiteral("icon")).toUrl();
            row.label = map.value(QStringLiteral("label")).toString();
            row.itemIndex = map.value(QStringLiteral("itemIndex")).toInt();
            rows.append(row);
        }
        m_window->menuRows().replace(rows);
    }

    // The question's answers: maps with `label`, `itemIndex` and `hasAction`.
    Q_INVOKABLE void setAskingChoices(const QVariantList &entries)
    {
        QList<corvale::AskChoice> rows;
        for (const QVariant &entry : entries) {
            const QVariantMap map = entry.toMap();
            corvale::AskChoice row;
            row.label = map.value(QStringLiteral("label")).toString();
            row.itemIndex = map.value(QStringLiteral("itemIndex")).toInt();
            row.hasAction = map.value(QStringLiteral("hasAction")).toBool();
            rows.append(row);
        }
        m_window->askingChoices().replace(rows);
    }

Q_SIGNALS:
    void callsChanged();

private:
    void clearModel(const char *name)
    {
        const QByteArray n(name);
        if (n == "navRows") m_window->navRows().replace({});
        else if (n == "browseRows") m_window->browseRows().replace({});
        else if (n == "jumpLetters") m_window->jumpLetters().replace({});
        else if (n == "infoButtons") m_window->infoButtons().replace({});
        else if (n == "recentSearches") m_window->recentSearches().replace({});
        else if (n == "serviceRows") m_window->serviceRows().replace({});
        else if (n == "nowPlayingRows") m_window->nowPlayingRows().replace({});
        else if (n == "playerRows") m_window->playerRows().replace({});
        else if (n == "playerExtraRows") m_window->playerExtraRows().replace({});
        else if (n == "queueRows") m_window->queueRows().replace({});
        else if (n == "queueActions") m_window->queueActions().replace({});
        else if (n == "queueMoreActions") m_window->queueMoreActions().replace({});
        else if (n == "menuRows") m_window->menuRows().replace({});
        else if (n == "askingChoices") m_window->askingChoices().replace({});
        else if (n == "settingRows") m_window->settingRows().replace({});
        else if (n == "stationRows") m_window->stationRows().replace({});
        else if (n == "customiseRows") m_window->customiseRows().replace({});
        else if (n == "alarmDays") m_window->alarmDays().replace({});
        else if (n == "dayNames") m_window->dayNames().replace({});
        else if (n == "dayInitials") m_window->dayInitials().replace({});
        else qWarning("no model %s to clear", name);
    }

    corvale::AppWindow *m_window;
    QVariantList m_calls;
};

namespace {
QHash<QQmlEngine *, Recorder *> recorders;
}

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        qmlRegisterSingletonType<Recorder>("CorvaleTest", 1, 0, "Recorder", [](QQmlEngine *engine, QJSEngine *) {
            Recorder *recorder = recorders.value(engine);
            QJSEngine::setObjectOwnership(recorder, QJSEngine::CppOwnership);
            return recorder;
        });
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        auto *window = new corvale::AppWindow(engine);
        auto *recorder = new Recorder(window, engine);
        // What the engine logs while it makes the test file's objects; the test case puts the
        // recorder in front again once the test log has taken over.
        recorder->watchWarnings();
        window->setCallbacks(recorder);
        recorders.insert(engine, recorder);
        connect(engine, &QObject::destroyed, engine, [engine] { recorders.remove(engine); });
        corvale::ui::prepareEngine(*engine, window);
    }

    void cleanupTestCase() { corvale::test::QuickTestSupport::exitOnLeftWarnings(); }
};

QUICK_TEST_MAIN_WITH_SETUP(window, Setup)
#include "tst_window_qml.moc"
