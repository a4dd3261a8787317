// The rule every press is judged by, for every kind of target, through the one way an arm asks for
// a command: a second press while the first is still under way is refused, takes the place of a
// press still waiting for its turn, or goes as well; each waits on the lane its kind puts it on;
// and a report of the player that shows a command done ends it, even before its answer has come.
#include "harness.h"

#include "corvale/core/command_under_way.h"

#include <QTest>

using coretest::Core;
using corvale::AskedCommand;
using corvale::CommandUnderWay;
using corvale::PlayerAddress;
using corvale::PressRule;
using corvale::UnderWayIntent;
using corvale::UnderWayLane;
using corvale::UnderWayReport;
using corvale::UnderWayRule;
using corvale::UnderWayTarget;

namespace {

using T = UnderWayTarget;
using I = UnderWayIntent;

// One kind of target with an intent it may have and the status that shows that intent done (none
// where no status shows it).
struct Kind {
    UnderWayTarget target;
    UnderWayIntent intent;
    UnderWayRule rule;
    std::optional<bluos::Status> shownDone;
};

bluos::Status statusWith(const std::function<void(bluos::Status &)> &set)
{
    bluos::Status status;
    set(status);
    return status;
}

constexpr UnderWayRule rule(PressRule press, UnderWayLane lane, UnderWayReport report, corvale::UnderWayView view)
{
    return {press, lane, report, view};
}

// Completes the flag once the command's turn has come.
QCoro::Task<void> markTurn(QCoro::Task<void> turn, std::shared_ptr<bool> came)
{
    co_await std::move(turn);
    *came = true;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestCoreUnderWay : public QObject {
    Q_OBJECT

private:
    static PlayerAddress player() { return *corvale::parsePlayerAddress(QStringLiteral("127.0.0.1:11000")); }

    static void place(const Core &core)
    {
        corvale::PlayerRecord record;
        record.card.answering = true;
        record.lastStatus = bluos::Status{};
        record.client = bluos::PlayerClient(player(), core.context->http);
        core.context->players.emplace(player(), std::move(record));
    }
    static corvale::PlayerUnderWay &record(const Core &core) { return *corvale::underWayOf(*core.context, player()); }
    static AskedCommand ask(const Core &core, const Kind &kind)
    {
        return corvale::askForCommand(core.context, player(), kind.target, kind.intent);
    }

private Q_SLOTS:
    void everyKind_data()
    {
        using P = PressRule;
        using L = UnderWayLane;
        using R = UnderWayReport;
        using V = corvale::UnderWayView;
        QTest::addColumn<Kind>("kind");
        const auto volume = statusWith([](bluos::Status &s) { s.volume = 40; });
        const auto muted = statusWith([](bluos::Status &s) { s.mute = 1; });
        const auto shuffling = statusWith([](bluos::Status &s) { s.shuffle = 1; });
        const auto repeatingOne = statusWith([](bluos::Status &s) { s.repeat = quint8(corvale::RepeatMode::One); });
        const auto playing = statusWith([](bluos::Status &s) { s.state = QStringLiteral("play"); });
        const auto at90 = statusWith([](bluos::Status &s) { s.secs = 91; });
        const PlayerAddress member = *corvale::parsePlayerAddress(QStringLiteral("127.0.0.2:11000"));
        QTest::newRow("volume") << Kind{T::Volume{}, I::Level{40},
                                        rule(P::NewestWins, L::OwnKind, R::Status, V::Players), volume};
        QTest::newRow("mute") << Kind{T::Mute{}, I::On{true}, rule(P::NewestWins, L::OwnKind, R::Status, V::Players),
                                      muted};
        QTest::newRow("shuffle") << Kind{T::Shuffle{}, I::On{true},
                                         rule(P::NewestWins, L::OwnKind, R::Status, V::NowPlaying), shuffling};
        QTest::newRow("repeat") << Kind{T::Repeat{}, I::Mode{corvale::RepeatMode::One},
                                        rule(P::NewestWins, L::OwnKind, R::Status, V::NowPlaying), repeatingOne};
        QTest::newRow("playing") << Kind{T::Playing{}, I::On{true}, rule(P::EachSends, L::None, R::Status, V::Players),
                                         playing};
        QTest::newRow("position") << Kind{T::Position{}, I::Seconds{90},
                                          rule(P::NewestWins, L::OwnKind, R::Status, V::NowPlaying), at90};
        QTest::newRow("track") << Kind{T::Track{}, I::Nothing{}, rule(P::EachSends, L::None, R::Status, V::None), {}};
        QTest::newRow("queue song") << Kind{
            T::QueueSong{}, I::Nothing{}, rule(P::AfterQueueChanges, L::None, R::Status, V::None), {}};
        QTest::newRow("setting") << Kind{T::Setting{QStringLiteral("crossfade")},
                                         I::Value{QStringLiteral("1")},
                                         rule(P::NewestWins, L::Player, R::None, V::Page),
                                         {}};
        QTest::newRow("setting press") << Kind{T::SettingPress{QStringLiteral("reindex")},
                                               I::Nothing{},
                                               rule(P::RepeatRefused, L::Player, R::None, V::Page),
                                               {}};
        QTest::newRow("alarm switch") << Kind{
            T::AlarmSwitch{3}, I::On{true}, rule(P::NewestWins, L::Player, R::None, V::Page), {}};
        QTest::newRow("alarm editor") << Kind{
            T::AlarmEditor{7}, I::AlarmEdit{}, rule(P::RepeatRefused, L::Player, R::None, V::Page), {}};
        QTest::newRow("grouping") << Kind{
            T::Grouping{member}, I::On{true}, rule(P::RepeatRefused, L::None, R::SyncStatus, V::Players), {}};
        QTest::newRow("queue") << Kind{T::Queue{},
                                       I::QueueChange{std::nullopt, false},
                                       rule(P::AfterQueueChanges, L::Player, R::None, V::Queue),
                                       {}};
        QTest::newRow("saved playlist") << Kind{
            T::SavedPlaylist{}, I::Nothing{}, rule(P::RepeatRefused, L::Player, R::None, V::Queue), {}};
        QTest::newRow("form") << Kind{
            T::Form{5, {}, {}}, I::Nothing{}, rule(P::RepeatRefused, L::Player, R::None, V::Page), {}};
        QTest::newRow("share removal") << Kind{T::ShareRemoval{QStringLiteral("Music")},
                                               I::Nothing{},
                                               rule(P::RepeatRefused, L::Player, R::None, V::Page),
                                               {}};
        QTest::newRow("firmware") << Kind{
            T::Firmware{}, I::Nothing{}, rule(P::RepeatRefused, L::None, R::None, V::Page), {}};
    }

    // Every kind's rule, and what a second and a third press while the first is out do by it.
    void everyKind()
    {
        QFETCH(Kind, kind);
        const UnderWayRule found = corvale::ruleOf(kind.target);
        QCOMPARE(int(found.press), int(kind.rule.press));
        QCOMPARE(int(found.lane), int(kind.rule.lane));
        QCOMPARE(int(found.report), int(kind.rule.report));
        QCOMPARE(int(found.view), int(kind.rule.view));

        Core core;
        place(core);
        // The player's lane is busy with an earlier change: only a command on it waits.
        std::optional<corvale::LaneTurn> earlier = corvale::playerLane(*core.context, player()).takeTurn();
        AskedCommand first = ask(core, kind);
        QVERIFY(first);
        CommandUnderWay a = first.take();
        const auto aTurned = std::make_shared<bool>(false);
        markTurn(a.turn(), aTurned);
        QTest::qWait(50);
        QCOMPARE(*aTurned, kind.rule.lane != UnderWayLane::Player);
        earlier.reset();
        QTRY_VERIFY(*aTurned);

        // The first is out now; a second press waits for its turn or goes, a third follows.
        AskedCommand second = ask(core, kind);
        if (kind.rule.press == PressRule::RepeatRefused) {
            QVERIFY(!second);
            QCOMPARE(int(second.reason()), int(corvale::NotSent::Repeat));
            QCOMPARE(record(core).commands.size(), 1);
        } else {
            QVERIFY(second);
            CommandUnderWay b = second.take();
            AskedCommand third = ask(core, kind);
            QVERIFY(third);
            CommandUnderWay c = third.take();
            // Where the newest wins, the third takes the place of the second, which still waited.
            QCOMPARE(b.current(), kind.rule.press != PressRule::NewestWins);
            QVERIFY(a.current() && c.current());
            QCOMPARE(record(core).commands.size(), kind.rule.press == PressRule::NewestWins ? 2 : 3);
            QCOMPARE(record(core).intended(T::Volume{}).has_value(), kind.target.is<T::Volume>());
        }
        // Serials rise in the order asked, over the whole run.
        QCOMPARE(record(core).commands.first().serial, a.serial());
        QVERIFY(a.serial() > 0 && a.serial() <= core.context->lastCommandSerial);

        // A status that shows the intent ends the first while its answer has still to come, and
        // lets the next one on its lane go; one that shows nothing of it ends nothing.
        corvale::PlayerRecord &stored = *corvale::findPlayer(*core.context, player());
        stored.lastStatus = kind.shownDone.value_or(bluos::Status{});
        corvale::playerReported(*core.context, player(), UnderWayReport::Status);
        QCOMPARE(a.current(), !kind.shownDone.has_value());
        QCOMPARE(a.shownDone(), kind.shownDone.has_value());
    }

    // A second clear while one is under way would only repeat it; another change of the queue
    // goes behind it.
    void aSecondClearIsRefused()
    {
        Core core;
        place(core);
        AskedCommand clear = corvale::askFor(core.context, player(), T::Queue{}, I::QueueChange{std::nullopt, true});
        QVERIFY(clear);
        CommandUnderWay held = clear.take();
        AskedCommand again = corvale::askFor(core.context, player(), T::Queue{}, I::QueueChange{std::nullopt, true});
        QVERIFY(!again);
        QCOMPARE(int(again.reason()), int(corvale::NotSent::Repeat));
        QVERIFY(corvale::askFor(core.context, player(), T::Queue{}, I::QueueChange{std::nullopt, false}));
        // A player not in the table is asked nothing.
        const PlayerAddress gone = *corvale::parsePlayerAddress(QStringLiteral("127.0.0.9:11000"));
        AskedCommand none = corvale::askFor(core.context, gone, T::Track{});
        QVERIFY(!none);
        QCOMPARE(int(none.reason()), int(corvale::NotSent::PlayerGone));
    }
};

QTEST_GUILESS_MAIN(TestCoreUnderWay)
#include "tst_coreunderway.moc"
