# The window's interface object, its list models and row records (Qt Core only).
target_sources(corvale PRIVATE
    window/app_window.h
    window/app_window.cpp
    window/chosen_player.h
    window/chosen_player.cpp
    window/list_model.h
    window/list_model.cpp
    window/rows.h
)

# The QML module registers AppWindow as a foreign type and needs its meta-type data.
qt_extract_metatypes(corvale)
