# The browse tasks: screens and their paging, search, the action executor, sources and menus,
# the browser launch, and their place in the core's task table.
target_sources(corvale PRIVATE
    browse/open_mode.h
    browse/section_order.h browse/section_order.cpp
    browse/screen_tasks.h browse/screen_tasks.cpp
    browse/search_task.h browse/search_task.cpp
    browse/run_action.h browse/run_action.cpp
    browse/add_preset.h browse/add_preset.cpp
    browse/menu_tasks.h browse/menu_tasks.cpp
    browse/browser.h browse/browser.cpp
    browse/browse_wiring.h browse/browse_wiring.cpp
)
