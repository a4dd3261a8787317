# Cover art: host policy, fetch, memory and disk caches, decoding, the art tasks and the
# pictures the window's image provider serves.
target_sources(corvale PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/host_policy.h
    ${CMAKE_CURRENT_LIST_DIR}/host_policy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork_image.h
    ${CMAKE_CURRENT_LIST_DIR}/artwork_image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork_memory.h
    ${CMAKE_CURRENT_LIST_DIR}/artwork_memory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/disk_cache.h
    ${CMAKE_CURRENT_LIST_DIR}/disk_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork_store.h
    ${CMAKE_CURRENT_LIST_DIR}/artwork_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork_pictures.h
    ${CMAKE_CURRENT_LIST_DIR}/artwork_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prefetch_view.h
    ${CMAKE_CURRENT_LIST_DIR}/prefetch_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork_tasks.h
    ${CMAKE_CURRENT_LIST_DIR}/artwork_tasks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artwork_wiring.h
    ${CMAKE_CURRENT_LIST_DIR}/artwork_wiring.cpp
)
