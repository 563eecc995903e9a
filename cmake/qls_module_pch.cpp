// The object the module libraries' precompiled header is built with.
