# The hierarchy-file reader on arbitrary bytes (seeds: fuzz/corpus/fuzz_hif).
qls_fuzz(fuzz_hif SOURCES ${PROJECT_SOURCE_DIR}/fuzz/hif_fuzz.cpp DEPS hrw genlib msgw)
