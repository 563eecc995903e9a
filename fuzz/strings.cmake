qls_fuzz(fuzz_strings SOURCES ${PROJECT_SOURCE_DIR}/fuzz/strings_fuzz.cpp DEPS genlib)
