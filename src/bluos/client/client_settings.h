// What all player clients share: one network manager and the limits of the request road.
#pragma once

#include <QObject>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace bluos {

struct ClientLimits {
    // From the start of connecting until the request has been sent.
    std::chrono::milliseconds connect{5000};
    // Whole request, reply body included.
    std::chrono::milliseconds request{10000};
    // The firmware check and start.
    std::chrono::milliseconds upgrade{60000};
    // Added to the long-poll time for /Status.
    std::chrono::milliseconds longPollExtra{15000};
    // Largest reply body read.
    qint64 replyBytes = 4194304;
    // A failed reply's body is read until at least this much is collected.
    qint64 errorBodyBytes = 1024;
    // Largest remembered ui context.
    qint64 uiContextBytes = 8192;
};

// Lives on the thread that runs the player requests (the core thread) and must be created there.
class ClientSettings : public QObject {
    Q_OBJECT
public:
    // The shared settings; the last copy is deleted on the settings' own thread.
    static std::shared_ptr<ClientSettings> create(ClientLimits limits = {});

    QNetworkAccessManager *network() const { return m_network; }
    const ClientLimits &limits() const { return m_limits; }

private:
    explicit ClientSettings(ClientLimits limits);

    ClientLimits m_limits;
    QNetworkAccessManager *m_network = nullptr;
};

} // namespace bluos
