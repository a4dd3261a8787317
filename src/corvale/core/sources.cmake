# target_sources(corvale PRIVATE ...)

# commands
target_sources(corvale PRIVATE
    core/player_address.h
    core/command.h core/command.cpp
    core/variant_record.h
    core/window_callbacks.h
    core/callbacks.h core/callbacks.cpp
)

# core thread
target_sources(corvale PRIVATE
    core/corethread.h core/corethread.cpp
    core/channel.h
    core/posttogui.h
    core/stop.h
)

# context, loop and polls
target_sources(corvale PRIVATE
    core/core_timings.h
    core/signal.h core/signal.cpp
    core/lane.h core/lane.cpp
    core/documents.h core/documents.cpp
    core/stored_files.h
    core/page_kind.h core/page_kind.cpp
    core/alarms_page.h core/alarms_page.cpp
    core/letter_entry.h
    core/app_state.h
    core/player_record.h
    core/publisher.h
    core/command_channel.h
    core/app_context.h core/app_context.cpp
    core/player_table.h core/player_table.cpp
    core/polls.h core/adopt.cpp core/status_poll.cpp core/sync_status_poll.cpp
    core/command_loop.h core/command_loop.cpp
    core/user_reads.h core/user_reads.cpp
    core/busy_display.h core/busy_display.cpp
    core/under_way.h core/under_way.cpp
    core/command_under_way.h core/command_under_way.cpp
    core/failures.h core/failures.cpp
    core/now_playing_page.cpp
    core/arms.h core/selection.cpp core/forget.cpp core/transport.cpp
    core/grouping.h core/grouping.cpp
    core/lookups.h core/lookups.cpp
    core/root_task.h core/root_task.cpp
)

