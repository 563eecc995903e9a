# Fuzz target of the programming-file converter: an SOF of arbitrary bytes
# read, checked and converted.
qls_fuzz(fuzz_l2p_sof SOURCES ${PROJECT_SOURCE_DIR}/fuzz/l2p_sof_fuzz.cpp DEPS l2p)
