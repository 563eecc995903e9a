# The state-machine converter on arbitrary state machine files (seeds:
# fuzz/corpus/fuzz_smv_smf).
qls_fuzz(fuzz_smv_smf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/smv_smf_fuzz.cpp DEPS smv)
