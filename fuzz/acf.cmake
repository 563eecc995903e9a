qls_fuzz(fuzz_acf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/acf_fuzz.cpp DEPS acf hrw)
