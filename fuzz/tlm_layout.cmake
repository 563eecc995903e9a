qls_fuzz(fuzz_tlm_layout SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tlm_layout_fuzz.cpp DEPS tlmw)
