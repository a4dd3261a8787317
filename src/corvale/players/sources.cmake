# target_sources(corvale PRIVATE ...)
