# The older router's device model from arbitrary bytes in place of the
# old-router flavour of a routing architecture, seeded with the installed
# old-flavour files (fuzz/corpus/fuzz_olm_device).
qls_fuzz(fuzz_olm_device SOURCES ${PROJECT_SOURCE_DIR}/fuzz/olm_device_fuzz.cpp DEPS olm genlibapp genlib)
