# Records read from the players' XML documents.
target_sources(bluos PRIVATE
    # the generic declarative reader and its records
    documents/result.h
    documents/xmltext.h documents/xmltext.cpp
    documents/shared_text.h documents/shared_text.cpp
    documents/reader.h documents/reader.cpp
    documents/records.h documents/records.cpp
    documents/statusfields.h documents/statusfields.cpp
    # the hand-written readers
    documents/attributes.h documents/attributes.cpp
    documents/replies.h documents/replies.cpp
    documents/playlists.h documents/playlists.cpp
    documents/settings.h documents/settings.cpp
    # the UI-schema screen records, their readers and the links they carry
    documents/screen.h documents/screen.cpp
    documents/screen_reader.h documents/screen_reader.cpp
    documents/screen_links.h documents/screen_links.cpp
    # the tolerant tokenizer of web pages and loose markup
    documents/markup.h documents/markup.cpp
    # readers of the players' web pages: forms and report pages
    documents/pages.h documents/pages.cpp
)
