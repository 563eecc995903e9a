# The delay estimates' timing-model reader.
qls_fuzz(fuzz_sn_est_dmf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/sn_est_dmf_fuzz.cpp DEPS snest)
