qls_fuzz(fuzz_aed_clip SOURCES ${PROJECT_SOURCE_DIR}/fuzz/aed_clip_fuzz.cpp DEPS aedw)
qls_fuzz(fuzz_aed_eqn SOURCES ${PROJECT_SOURCE_DIR}/fuzz/aed_eqn_fuzz.cpp DEPS aedw)
