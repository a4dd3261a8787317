# Records read from the players' XML documents.
target_sources(bluos PRIVATE
    # the generic declarative reader and its records
    documents/result.h
    documents/xmltext.h documents/xmltext.cpp
    documents/reader.h documents/reader.cpp
    documents/records.h documents/records.cpp
)
