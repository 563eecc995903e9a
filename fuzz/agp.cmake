# The partitioner solving text problems with arbitrary values and ini keys.
qls_fuzz(fuzz_agp SOURCES ${PROJECT_SOURCE_DIR}/fuzz/agp_fuzz.cpp DEPS agp_testsupport agp)
