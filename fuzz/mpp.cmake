# The partitioner reading arbitrary bytes as the weight file <design>.par
# and ordering the product terms of a few equations by them.
qls_fuzz(fuzz_mpp_weights SOURCES ${PROJECT_SOURCE_DIR}/fuzz/mpp_weights_fuzz.cpp DEPS mpp hrw_testsupport)
