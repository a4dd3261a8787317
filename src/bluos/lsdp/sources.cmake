# target_sources(bluos PRIVATE ...)
