// The QML tests' view of the program: a window interface object of its own for each test file's
// engine, whose callbacks it records; it fills the models from plain objects, puts the interface
// back to its state at start between tests, and keeps the warnings, reads what assistive tools
// see and takes pictures (QuickTestSupport). QML reaches it as the singleton CorvaleTest.Recorder.
#pragma once

#include "corvale/window/app_window.h"
#include "support/callback_recorder.h"
#include "support/quick_test_support.h"

#include <QString>
#include <QVariantList>

class QQmlEngine;

namespace corvale::test {

class WindowRecorder : public QuickTestSupport, public CallbackRecorder {
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    WindowRecorder(AppWindow *window, QString grabDir, QObject *parent);

    void record(const char *name, const QVariantList &arguments) override;
    QVariantList calls() const { return m_calls; }

    Q_INVOKABLE void clearCalls();
    // The callbacks recorded under `name`, oldest first: the argument list of each.
    Q_INVOKABLE QVariantList callsOf(const QString &name) const;

    // Every published property back to its value at start, every model empty.
    Q_INVOKABLE void reset();

    // `count` players; `fresh` makes them answer (the transport can drive them). The selected
    // row stays, and the chosen player shows that row's new card, as when the program publishes.
    Q_INVOKABLE void setPlayers(int count, bool fresh, bool playing);
    // Chooses row `row` of playerRows as the program does: the selection and the chosen player.
    Q_INVOKABLE void choosePlayerRow(int row) { m_window->setChosenRow(row); }
    // Fills one of the models `fill` knows with `count` rows titled "Row 1", "Row 2" ...
    Q_INVOKABLE void setRows(const QString &model, int count);
    // Republishes a model from a list of objects of its role names (roles left out keep their
    // defaults), of strings for the text lists (jumpLetters, recentSearches, customiseRows,
    // dayInitials, dayNames) or of booleans for alarmDays. It knows browseRows, serviceRows,
    // navRows, infoButtons, menuRows, askingChoices, queueRows, queueActions, queueMoreActions,
    // settingRows, stationRows, playerRows, nowPlayingRows and those.
    Q_INVOKABLE void fill(const QString &model, const QVariantList &rows);
    // As the program answers the user's edits of a settings page: fills settingRows with `rows`
    // and tells the views that its values hold again.
    Q_INVOKABLE void answerSettings(const QVariantList &rows);

    Q_INVOKABLE void toast(const QString &text) { m_window->showToast(text); }

Q_SIGNALS:
    void callsChanged();

private:
    void clearModel(const char *name);
    // Republishes the players' rows; the selected row stays and shows its new card as chosen.
    void showPlayers(const QList<PlayerItem> &rows);

    AppWindow *m_window;
    QVariantList m_calls;
};

// The set-up of a Qt Quick test program over the window's QML: registers the singleton, and makes
// the interface object and its recorder for each test file's engine; pictures go to `grabDir`.
// Use: `RecorderSetup setup(dir); return quick_test_main_with_setup(argc, argv, name, dir, &setup);`
class RecorderSetup : public QObject {
    Q_OBJECT

public:
    explicit RecorderSetup(QString grabDir) : m_grabDir(std::move(grabDir)) {}

public Q_SLOTS:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

private:
    QString m_grabDir;
};

} // namespace corvale::test
