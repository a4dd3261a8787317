#include "corvale/artwork/artwork_wiring.h"

#include "corvale/artwork/artwork_pictures.h"
#include "corvale/core/player_table.h"
#include "corvale/core/posttogui.h"
#include "corvale/window/app_window.h"

#include <QColor>

namespace corvale {

// The art tasks' view of the core: the context is read on the core thread only, and a task
// that outlives the core finds nothing.
class ArtworkWiring::Host : public ArtworkTaskHost {
public:
    Host(std::shared_ptr<ArtworkWiring> wiring, const AppContextPtr &context)
        : m_wiring(std::move(wiring)), m_context(context)
    {
    }

    std::optional<std::optional<QString>> playerArtLink(const PlayerAddress &player) override
    {
        const auto context = m_context.lock();
        if (!context || !playerKnown(*context, player))
            return std::nullopt;
        return playerArtUrl(*context, player);
    }

    bool isSelected(const PlayerAddress &player) override
    {
        const auto context = m_context.lock();
        return context && corvale::isSelected(*context, player);
    }

    void applyNowPlayingArt(std::optional<ArtworkImage> cover, std::optional<QImage> backdrop,
                            std::optional<ArtTint> tint) override
    {
        const QUrl art = cover ? m_wiring->pictureUrl(*cover) : QUrl();
        const QUrl thumb = backdrop ? m_wiring->pictureUrl(*backdrop) : QUrl();
        AppWindow *window = m_wiring->m_window;
        postToGui(window, [window, art, thumb, tint] {
            window->setNowPlayingArt(art);
            window->setNowPlayingThumb(thumb);
            if (tint)
                window->setArtTint(QColor((*tint)[0], (*tint)[1], (*tint)[2]));
            window->setHasArtTint(tint.has_value());
        });
    }

    std::optional<bool> storePlayerArt(const PlayerAddress &player, std::optional<QString> link,
                                       std::optional<ArtworkImage> cover) override
    {
        const auto context = m_context.lock();
        if (!context || !playerKnown(*context, player))
            return std::nullopt;
        CardArt next{link, cover ? m_wiring->pictureUrl(*cover) : QUrl()};
        auto &cards = m_wiring->m_cards;
        const auto found = cards.find(player);
        const bool changed = found == cards.end() ? link.has_value()
                                                  : found->second.link != link || found->second.url != next.url;
        cards[player] = std::move(next);
        return changed;
    }

    void publishPlayers() override
    {
        if (const auto context = m_context.lock())
            context->publisher->publishPlayers(*context);
    }

    std::optional<QString> playerBaseUrl(const PlayerAddress &player) override
    {
        const auto context = m_context.lock();
        if (!context)
            return std::nullopt;
        if (const auto client = playerClient(*context, player))
            return client->baseUrl();
        return std::nullopt;
    }

    // The browse prefetch is not started from here yet: no screen is followed.
    quint64 shownScreenSerial() override { return 0; }
    std::optional<QString> infoPanelImageLink() override { return std::nullopt; }

    void publishScreen() override
    {
        if (const auto context = m_context.lock())
            context->publisher->publishScreen(*context);
    }

private:
    std::shared_ptr<ArtworkWiring> m_wiring;
    std::weak_ptr<AppContext> m_context;
};

ArtworkWiring::ArtworkWiring(AppWindow *window, std::shared_ptr<ArtworkPictures> pictures,
                             ArtworkStoreOptions options, ArtworkTaskTimings timings)
    : m_window(window), m_pictures(std::move(pictures)), m_options(std::move(options)), m_timings(std::move(timings))
{
}

ArtworkWiring::~ArtworkWiring() = default;

void ArtworkWiring::start()
{
    if (!m_store)
        m_store = new ArtworkStore(m_hosts, m_options);
}

void ArtworkWiring::stop()
{
    if (ArtworkStore *store = m_store) {
        m_store = nullptr;
        store->shutdown();
        // The stopped fetches end through the event loop before the store goes.
        store->deleteLater();
    }
}

void ArtworkWiring::installCoreHooks(CoreHooks &hooks)
{
    const std::weak_ptr<ArtworkWiring> weak = weak_from_this();
    hooks.nowPlayingArtworkRefresh = [weak](AppContextPtr context, PlayerAddress player) {
        const auto self = weak.lock();
        if (!self || !self->m_store)
            return;
        nowPlayingArtworkRefresh(std::make_shared<Host>(self, context), self->m_store, player, self->m_timings);
    };
    hooks.nowPlayingArtworkFetch = [weak](AppContextPtr context, PlayerAddress player) {
        const auto self = weak.lock();
        if (!self || !self->m_store)
            return;
        playerArtworkFetch(std::make_shared<Host>(self, context), self->m_store, player);
    };
    hooks.playerAdopted = [weak](AppContext &, const PlayerAddress &player) {
        if (const auto self = weak.lock())
            self->playerAdopted(player);
    };
    hooks.playerRetired = [weak](AppContext &, const PlayerAddress &player) {
        if (const auto self = weak.lock())
            self->playerRetired(player);
    };
}

void ArtworkWiring::installPublisherHooks(CorePublisher::Hooks &hooks)
{
    const std::weak_ptr<ArtworkWiring> weak = weak_from_this();
    hooks.cardImage = [weak](const PlayerAddress &player, const PlayerRecord &) {
        const auto self = weak.lock();
        const auto card = self ? self->cardArt(player) : std::nullopt;
        return card ? card->url : QUrl();
    };
    hooks.cardImageSource = [weak](const PlayerAddress &player, const PlayerRecord &) -> std::optional<QString> {
        const auto self = weak.lock();
        const auto card = self ? self->cardArt(player) : std::nullopt;
        return card ? card->link : std::nullopt;
    };
}

std::optional<ArtworkWiring::CardArt> ArtworkWiring::cardArt(const PlayerAddress &player) const
{
    const auto found = m_cards.find(player);
    if (found == m_cards.end())
        return std::nullopt;
    return found->second;
}

QUrl ArtworkWiring::pictureUrl(const QImage &picture)
{
    if (picture.isNull() || !m_pictures)
        return {};
    const qint64 key = picture.cacheKey();
    QMutexLocker lock(&m_urlsMutex);
    if (const auto it = m_urlIndex.constFind(key); it != m_urlIndex.constEnd()) {
        // Still served: the same URL. Dropped by the pictures meanwhile: registered again below.
        const QUrl url = it.value()->url;
        if (m_pictures->picture(url.path().mid(1))) {
            m_urls.splice(m_urls.begin(), m_urls, it.value());
            return url;
        }
        m_urls.erase(it.value());
        m_urlIndex.erase(it);
    }
    const QUrl url = m_pictures->publish(picture);
    m_urls.push_front(Registered{key, picture, url});
    m_urlIndex.insert(key, m_urls.begin());
    while (qsizetype(m_urls.size()) > urlCapacity) {
        m_urlIndex.remove(m_urls.back().key);
        m_urls.pop_back();
    }
    return url;
}

void ArtworkWiring::playerAdopted(const PlayerAddress &player)
{
    m_hosts->allow(canonicalArtAddress(player.host()));
}

void ArtworkWiring::playerRetired(const PlayerAddress &player)
{
    m_hosts->release(canonicalArtAddress(player.host()));
    m_cards.erase(player);
}

} // namespace corvale
