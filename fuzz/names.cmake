qls_fuzz(fuzz_names SOURCES ${PROJECT_SOURCE_DIR}/fuzz/names_fuzz.cpp DEPS genlibapp genlib bigmaths)
