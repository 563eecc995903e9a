qls_fuzz(fuzz_sn_dmf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/sn_dmf_fuzz.cpp DEPS sn)
