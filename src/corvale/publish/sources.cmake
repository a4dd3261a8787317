# The view publishers: pure builders from the shared state's records to the rows and texts of
# each view, their fingerprints, and the poster that writes changed views into the window.
target_sources(corvale PRIVATE
    publish/fingerprint.h
    publish/fingerprint.cpp
    publish/texts.h
    publish/texts.cpp
    publish/now_playing.h
    publish/now_playing.cpp
    publish/queue.h
    publish/queue.cpp
    publish/players.h
    publish/players.cpp
    publish/nav.h
    publish/nav.cpp
    publish/menus.h
    publish/menus.cpp
    publish/upgrade.h
    publish/upgrade.cpp
    publish/letters.h
    publish/letters.cpp
    publish/help.h
    publish/help.cpp
    publish/pages.h
    publish/pages.cpp
    publish/settings_rows.h
    publish/settings_rows.cpp
    publish/alarm_rows.h
    publish/alarm_rows.cpp
    publish/browse.h
    publish/browse.cpp
    publish/view_poster.h
    publish/view_poster.cpp
    publish/core_publisher.h
    publish/core_publisher.cpp
    publish/core_publisher_menus.cpp
)
