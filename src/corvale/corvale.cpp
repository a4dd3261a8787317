// The library needs one translation unit of its own while its areas fill in.
