# The names-database file reader on arbitrary bytes (seeds: fuzz/corpus/fuzz_ndb).
qls_fuzz(fuzz_ndb SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ndb_fuzz.cpp DEPS nam)
