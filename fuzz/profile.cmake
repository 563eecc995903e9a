qls_fuzz(fuzz_profile SOURCES ${PROJECT_SOURCE_DIR}/fuzz/profile_fuzz.cpp DEPS mw)
