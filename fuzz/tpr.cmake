# The timing guide converting arbitrary requirement texts to times.
qls_fuzz(fuzz_tpr_time SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tpr_time_fuzz.cpp DEPS tpr)
