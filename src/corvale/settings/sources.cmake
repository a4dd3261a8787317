# The settings pages: their arms (settings, help, reports, the player's forms, alarms and
# presets) and tasks (reading and writing settings, the alarms, the player's report pages and
# web forms).
target_sources(corvale PRIVATE
    # the arms
    settings/arms.h
    settings/settings_pages.h settings/settings_pages.cpp
    settings/alarm_commands.h settings/alarm_commands.cpp
    settings/presets.h settings/presets.cpp
    # the tasks
    settings/page_rules.h settings/page_rules.cpp
    settings/settings_tasks.h settings/settings_tasks.cpp
    settings/alarm_tasks.h settings/alarm_tasks.cpp
    settings/report_tasks.h settings/report_tasks.cpp
    settings/form_tasks.h settings/form_tasks.cpp
    settings/form_submission.h
    settings/report_action.h
    settings/preset_edit.h
)
