qls_fuzz(fuzz_tlm_stat SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tlm_stat_fuzz.cpp DEPS tlmw)
