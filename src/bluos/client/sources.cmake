# The player HTTP client: addresses, errors, URLs, the request road and the requests.
target_sources(bluos PRIVATE
    client/client_error.h client/client_error.cpp
    client/urls.h client/urls.cpp
    client/stop_token.h
    client/client_settings.h client/client_settings.cpp
    client/drop_reply.h
    client/request.h client/request.cpp
    client/once_exchange.h client/once_exchange.cpp
    client/network_words.h client/network_words.cpp
    client/player_client.h client/player_client.cpp
    client/status_poller.h client/status_poller.cpp
)
