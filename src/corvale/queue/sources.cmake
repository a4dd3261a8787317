# The chosen player's queue: reading it a page at a time, its screen with the pane's actions,
# and the edits (moves, removals, saving it as a playlist).
target_sources(corvale PRIVATE
    queue/queue_reading.h queue/queue_reading.cpp
    queue/queue_screen_action.h
    queue/queue_screen.h queue/queue_screen.cpp
    queue/pending_edits.h queue/pending_edits.cpp
    queue/queue_edits.h queue/queue_edits.cpp
)
