qls_fuzz(fuzz_fontres SOURCES ${PROJECT_SOURCE_DIR}/fuzz/fontres_fuzz.cpp DEPS mw)
