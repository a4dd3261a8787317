# Browsing: the navigation column, menus and questions, going back, the list's letters and
# paging, searching and recent searches, the customise page, My Stations and the playlist
# picker; the browse tasks that read and act on screens, the browser launch, and the hooks
# they give the core (the browser, the status poll's page refresh).
target_sources(corvale PRIVATE
    # the arms
    browse/arms.h
    browse/navigation.h browse/navigation.cpp
    browse/menus.h browse/menus.cpp
    browse/go_back.h browse/go_back.cpp
    browse/letters.h browse/letters.cpp
    browse/list_jumps.h browse/list_jumps.cpp
    browse/search_command.cpp
    browse/recent_searches.h browse/recent_searches.cpp
    browse/customise.h browse/customise.cpp
    browse/stations_page.h browse/stations_page.cpp
    browse/playlists.h browse/playlists.cpp
    # the tasks
    browse/open_mode.h
    browse/jump_request.h
    browse/section_order.h browse/section_order.cpp
    browse/screen_tasks.h browse/screen_tasks.cpp
    browse/search_task.h browse/search_task.cpp
    browse/run_action.h browse/run_action.cpp
    browse/add_preset.h browse/add_preset.cpp
    browse/menu_tasks.h browse/menu_tasks.cpp
    browse/browser.h browse/browser.cpp
    browse/browse_wiring.h browse/browse_wiring.cpp
)
