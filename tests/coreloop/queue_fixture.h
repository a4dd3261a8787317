// A fake player whose /Playlist serves a queue of numbered songs by the rows asked for, and a
// core with short queue timings that has it chosen.
#pragma once

#include "harness.h"

namespace coretest {

struct QueueFake : Fake {
    quint32 length = 1200;
    std::optional<quint32> id = 42;
    // Pages after the first wait this long before they answer.
    std::chrono::milliseconds laterPageDelay{0};
    // The status code /Playlist answers with; 200 serves the page.
    int playlistStatus = 200;
    // The songs in the order the player holds them once removeOnDelete() is called; until then
    // the queue is songs 0 to length - 1.
    std::optional<QList<quint32>> order;

    // /Delete takes the song at place "id" out, as a player does.
    void removeOnDelete()
    {
        player.route("GET", "/Delete", [this](const fakeplayer::Request &request) {
            if (!order) {
                order = QList<quint32>();
                for (quint32 song = 0; song < length; ++song)
                    order->append(song);
            }
            bool ok = false;
            const qsizetype at = request.query(QStringLiteral("id")).value_or(QString()).toLongLong(&ok);
            if (ok && at >= 0 && at < order->size())
                order->removeAt(at);
            return fakeplayer::Reply::xml("<playlist modified=\"1\"/>");
        });
    }

    QueueFake()
    {
        // Choosing the player reads its configuration and screens. This one names no queue
        // screen, whose read would read the queue once more beside the reads a test asks for.
        player.route("GET", "/ui/Configuration",
                     fakeplayer::Reply::xml(R"(<Configuration><item id="home" URI="/ui/Home" resultType="screen"/>)"
                                            R"(<item id="sources" URI="/ui/Sources" resultType="screen"/>)"
                                            R"(</Configuration>)"));
        for (const char *path : {"/ui/Sources", "/ui/Home"})
            player.route("GET", path,
                         fakeplayer::Reply::xml(fakeplayer::FakePlayer::sample(
                             QString::fromLatin1(path).section(u'/', -1) + QStringLiteral(".xml"))));
        player.route("GET", "/Playlist", [this](const fakeplayer::Request &request) {
            if (playlistStatus != 200)
                return fakeplayer::Reply::text(playlistStatus, "no");
            const quint32 start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toUInt();
            const quint32 end = request.query(QStringLiteral("end")).value_or(QStringLiteral("0")).toUInt();
            fakeplayer::Reply reply =
                fakeplayer::Reply::xml(order ? fakeplayer::numberedQueuePage(*order, id, start, end)
                                             : fakeplayer::numberedQueuePage(length, id, start, end));
            if (start > 0)
                reply.delay = laterPageDelay;
            return reply;
        });
    }
    QStringList playlistStarts() const
    {
        QStringList starts;
        for (const fakeplayer::Request &request : player.requests("/Playlist"))
            starts.append(request.query(QStringLiteral("start")).value_or(QStringLiteral("-")));
        return starts;
    }
};

inline corvale::CoreTimings queueTimings()
{
    corvale::CoreTimings timings = fastTimings();
    timings.queueRetryStart = 40ms;
    return timings;
}

// The fake adopted, answering and chosen.
inline void chooseFake(Core &core, const Fake &fake)
{
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    core.send(corvale::Command::SelectPlayer{fake.address()});
    QTRY_COMPARE(core.context->selected, std::optional(fake.address()));
}

inline qsizetype heldRows(const Core &core, const corvale::PlayerAddress &address)
{
    const auto *record = core.record(address);
    return record && record->cachedQueue ? record->cachedQueue->song.size() : -1;
}

} // namespace coretest
